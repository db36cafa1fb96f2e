/*
 * Collects a child's data in a form, has the user confirm it and sends it together with the
 * parent's data. Focusing the school or class field opens a picker, whose answer comes back
 * through ChuanZhi or ClassName. For these two the visible text is only a name; the ids kept
 * beside it are what is checked and sent. After the confirmation the path is AddChilds, finish
 * and, a second after success, backToController. The origin and a preset school must be set before
 * the view loads, the parent's data before sending.
 */
#include "app/life/school/apply_view_controller.h"

#include <algorithm>

#include "app/common/helper.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/life/school/apply_form_layout.h"
#include "app/life/school/approval_view_controller.h"
#include "app/life/school/school_replies.h"
#include "app/life/school/school_server.h"
#include "app/life/school/zvq_detail_vc.h"
#include "app/life/school/zvq_detail_vc2.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"

namespace {

// Positions in kFields and so in fields_; reorder the enum and the table together. The return key
// also follows this order.
enum FieldIndex { kSchool = 0, kName = 1, kClass = 2, kIdCard = 3 };
constexpr ApplyFormLayout::Field kFields[] = {
    {"学校名称", "cschool"}, {"学生姓名", "pname"}, {"学生班级", "cclass"}, {"身份证号", "pcard"}};

// Has no delegate, so closing this message does not come back to alertViewClickedButtonAtIndex,
// which would take it for an answer to the confirmation.
void alert(const char* message) { ui::AlertView::create(std::string(message), std::nullopt, {}, std::string("确定"))->show(); }

}  // namespace

void ApplyViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    userInfo_ = UserUtils::userInfo();
    setTitle(std::string("Pommet"));
    auto me = sharedAs<ApplyViewController>();
    std::weak_ptr<ApplyViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    auto form = ApplyFormLayout::build(*view(), "学生信息", kFields, 220, "提交", 5,
                                       std::static_pointer_cast<ui::TextFieldDelegate>(me));
    fields_ = form.fields;
    button_ = form.button;
    button_->addTarget(me, [weak](ui::Control&) { if (auto page = weak.lock()) page->ButtonAction(); },
                       ui::ControlEvents::TouchUpInside);
    if (from_ == 1) {
        // The school came with the page it was opened from, and stays.
        fields_[kSchool]->setText(school_name_);
        fields_[kSchool]->setEnabled(false);
        // Sets the id directly, as no school picker will run to report it; the class picker can
        // then be opened at once.
        textField4_ = school_pkid_;
    }
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Lets taps reach the fields and the button as well; the recognizer only puts the keyboard
    // away on the side.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(me, [weak](ui::GestureRecognizer&) { if (auto page = weak.lock()) page->hideKeyboard(); });
    view()->addGestureRecognizer(tap);
}

void ApplyViewController::viewWillAppear(bool) {}

void ApplyViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

// The school and class fields work as buttons: they give up the focus at once and push a picker.
// currentField_ is set first, because the picker's answer is written to that field. The class
// picker gets the id of the school chosen so far, which is empty before a choice.
void ApplyViewController::textFieldDidBeginEditing(ui::TextField& field) {
    auto navigation = navigationController();
    auto me = sharedAs<ApplyViewController>();
    if (&field == fields_[kClass].get()) {
        currentField_ = fields_[kClass];
        field.resignFirstResponder();
        auto picker = std::make_shared<ZVQ_detailVc2>();
        picker->setDelegate(std::static_pointer_cast<ZVQ_detailVc2Delegate>(me));
        picker->setSchool_id(textField4_);
        if (navigation) navigation->pushViewController(picker, true);
    } else if (&field == fields_[kSchool].get() && from_ != 1) {
        currentField_ = fields_[kSchool];
        field.resignFirstResponder();
        auto picker = std::make_shared<ZVQ_detailVc>();
        picker->setDelegate(std::static_pointer_cast<ChuanZhiDelegate>(me));
        if (navigation) navigation->pushViewController(picker, true);
    } else if (&field == fields_[kIdCard].get()) {
        // The last field has no successor, so its key says Done, in line with
        // textFieldShouldReturn, which hides the keyboard there.
        field.setReturnKeyType(ui::ReturnKeyType::Done);
    }
}

void ApplyViewController::ChuanZhi(const std::string& name, const std::string& schoolId) {
    // A class belongs to its school: another school drops the class chosen before.
    if (schoolId != textField4_) {
        // Both the id and the visible name go, so that the form cannot show a class whose id is no
        // longer kept. With school 7 chosen, picking 9 clears the class, while picking 7 again
        // keeps it.
        textField6_.clear();
        fields_[kClass]->setText("");
    }
    // Must follow the comparison above; assigned earlier, the ids would always match and the old
    // school's class would stay.
    textField4_ = schoolId;
    if (auto field = currentField_.lock()) field->setText(name);
}

void ApplyViewController::ClassName(const std::string& text, const std::string& pkid) {
    if (auto field = currentField_.lock()) field->setText(text);
    textField6_ = pkid;
}

// Moves the focus to the following field; from the name this is the class field, whose focus opens
// the picker. The last field, or one not in the form, hides the keyboard instead.
bool ApplyViewController::textFieldShouldReturn(ui::TextField& field) {
    const auto at = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.get() == &field; });
    if (at != fields_.end() && at + 1 != fields_.end()) {
        (*(at + 1))->becomeFirstResponder();
    } else {
        hideKeyboard();
    }
    return true;
}

void ApplyViewController::hideKeyboard() { view()->endEditing(true); }

void ApplyViewController::ButtonAction() {
    // Only the number's format is checked before asking; whether everything is filled in is
    // checked once the user has confirmed.
    if (!Helper::checkUserIdCard(fields_[kIdCard]->text())) return alert("身份证号格式不正确");
    ui::AlertView::create(std::string("确认提交？"), std::nullopt,
                          std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<ApplyViewController>()),
                          std::string("取消"), {"确认"})
        ->show();
}

void ApplyViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 0 is the cancel button and 1 the confirming one, so nothing is read or sent on cancel.
    if (buttonIndex != 1) return;
    stuName_ = fields_[kName]->text();
    stuIdCard_ = fields_[kIdCard]->text();
    // School and class are tested by id, not by the text in their fields, since the ids are what
    // the request carries.
    if (textField4_.empty() || textField6_.empty() || stuIdCard_.empty() || stuName_.empty())
        return alert("请填写完整");
    AddChilds();
}

void ApplyViewController::AddChilds() {
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    SchoolServer::Body body;
    // The entries of dataArray_ are read by position: name, identity card, mobile number. Without
    // an earlier setDataArray they go out empty.
    body.add("stuName", stuName_)
        .addSecret("stuIdCard", stuIdCard_)
        .add("schoolId", textField4_)
        .add("classId", textField6_)
        .add("userAccount", userInfo_.useraccount.value_or(""))
        .add("guardianName", dataArray_[0])
        .addSecret("guardianIdCard", dataArray_[1])
        .addSecret("guardianPhones", dataArray_[2])
        .add("guardianAddr", "");
    // The reply may arrive after the form is gone; it is then dropped.
    std::weak_ptr<ApplyViewController> weak = sharedAs<ApplyViewController>();
    SchoolServer::send("home/index/addChilds", body, kAddAction, [weak](std::optional<std::string> reply) {
        if (auto me = weak.lock()) me->finish(reply);
    });
}

void ApplyViewController::finish(const std::optional<std::string>& body) {
    // Comes before every early return, so the progress display started in AddChilds ends whatever
    // the reply is.
    ui::ProgressHUD::hideHUDForView(view(), true);
    if (!body) {
        ui::Toast::show(std::string(SchoolServer::kNoReply), view());
        return;
    }
    const auto reply = SchoolReply::parse(*body);
    // The form stays open with its entries, so it can be submitted again.
    if (!reply.succeeded()) return;
    const std::string text = reply.dataText();
    if (!text.empty()) ui::Toast::show(text, view());
    // The way back depends on the exact success text; any other text is shown and leaves the user
    // on the form.
    if (text != kAdded) return;
    std::weak_ptr<ApplyViewController> weak = sharedAs<ApplyViewController>();
    // The pause keeps the message on view for a moment before the screen changes.
    platform::RunLoop::main().postAfter(1.0, [weak] {
        if (auto me = weak.lock()) me->backToController();
    });
}

// Compares by identity, so another form of the same class on the stack does not count. Without a
// navigation controller the answer is false, which also makes the later use of it in
// backToController valid.
bool ApplyViewController::onStack() const {
    auto navigation = navigationController();
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
}

void ApplyViewController::backToController() {
    // The user may have left the form during the second.
    if (!onStack()) return;
    auto navigation = navigationController();
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::shared_ptr<ui::ViewController> childrenPage;
    for (const auto& screen : navigation->viewControllers())
        if (std::dynamic_pointer_cast<ApprovalViewController>(screen)) {
            centre.post(kAddedNotification);
            // Keeps the first match, the children page lowest on the stack, as the target.
            if (!childrenPage) childrenPage = screen;
        }
    // Done after the loop, because popping changes the list the loop walks through.
    if (childrenPage) navigation->popToViewController(childrenPage, true);
    // Also reaches observers when no children page is on the stack. With one such page they hear
    // the notification twice, so handling it has to bear repetition.
    centre.post(kAddedNotification);
}
