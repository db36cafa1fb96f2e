/*
 * Adds a resident's record from an empty form, then opens the screen the caller was after.
 * submitAction() checks the fields and hands openContinuation() to the shared save, which runs it
 * once the form has returned to its caller; from_ then picks the screen to push.
 */
#include "app/hall/applicant/complete_user_info.h"

#include "app/hall/hall_operations.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/toolbar.h"

CompleteUserInfo::CompleteUserInfo() = default;
CompleteUserInfo::~CompleteUserInfo() = default;

void CompleteUserInfo::initBaseView() {
    ApplicantForm::initBaseView();
    auto bar = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 30));
    bar->setBarStyle(ui::BarStyle::Default);
    // Weak, because the form owns the address field that carries this bar.
    std::weak_ptr<CompleteUserInfo> weak = sharedAs<CompleteUserInfo>();
    bar->setItems({ui::BarButtonItem::flexibleSpace(),
                   ui::BarButtonItem::withTitle("Done", ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
                       if (auto form = weak.lock()) form->dismissKeyBoard();
                   })});
    addressTF()->setInputAccessoryView(bar);
}

void CompleteUserInfo::dismissKeyBoard() {
    if (addressTF()) addressTF()->resignFirstResponder();
}

void CompleteUserInfo::submitAction() {
    // Ignores further taps while a save is open, which would otherwise add the record twice.
    if (isSaving()) return;
    const ApplicantData values = typed();
    if (!values.complete()) {
        ui::Toast::show(kIncomplete, view());
        return;
    }
    // Weak is enough: the return to the caller keeps the form alive until the continuation has
    // run.
    std::weak_ptr<CompleteUserInfo> weak = sharedAs<CompleteUserInfo>();
    save(HallOperations::kUserAdd, kSaveAction, values,
         [weak](const std::shared_ptr<ui::NavigationController>& navigation) {
             if (auto form = weak.lock()) form->openContinuation(navigation);
         });
}

void CompleteUserInfo::openContinuation(const std::shared_ptr<ui::NavigationController>& navigation) const {
    auto& openers = ScreenOpeners::shared();
    ScreenOpeners::Screen next;
    if (from_ == kConsultation)
        next = ScreenOpeners::make(openers.consultationHome, "ConsultMainVC");
    else if (from_ == kTracking)
        next = ScreenOpeners::make(openers.affairTracking, "QueryMainVC");
    // `next` stays null for kApplication, where returning is all there is to do, and `navigation`
    // is null when the form had no stack to return to.
    if (next && navigation) navigation->pushViewController(next, true);
}
