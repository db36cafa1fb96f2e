/*
 * Registers factories for the two application screens, so other features can open them through
 * ScreenOpeners without including their classes. Each call makes a new screen; the detail screen
 * gets its values before it is returned, and the list gets its title, back button and edit button.
 */
#include "app/hall/applications/application_screens.h"

#include "app/hall/applications/apply_detail_cvc.h"
#include "app/hall/applications/my_apply_vc.h"
#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/table_view.h"

namespace ApplicationScreens {

namespace {

// The tracking screen's "编辑" / "完成" button, on the page itself while it
// stands alone (with the standard back button).
void setEditButton(const std::shared_ptr<MyApplyVC>& page) {
    // Before the page has a table this is false, so a new page starts with "编辑".
    const bool editing = page->tableView() && page->tableView()->isEditing();
    std::weak_ptr<MyApplyVC> weak = page;
    UINavigationItemEx::setRightButtonOn(
        *page, page,
        [weak] {
            auto self = weak.lock();
            // A tap can come after the page is gone or before its table exists.
            if (!self || !self->tableView()) return;
            self->editTabelView();
            // Installs the button again after the toggle, because its title is fixed when it is
            // made: "编辑" becomes "完成" and back.
            setEditButton(self);
        },
        std::string(editing ? "完成" : "编辑"));
}

}  // namespace

void install(ScreenOpeners& openers) {
    openers.applyDetail = [](const ScreenOpeners::ApplyOpening& opening) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<ApplyDetailCVC>();
        screen->setFrom(opening.from);
        screen->setGuid(opening.guid);
        screen->setMark(opening.mark);
        screen->setDepId(opening.depId);
        screen->setPhone(opening.phone);
        return screen;
    };
    openers.myApplications = []() -> ScreenOpeners::Screen {
        auto page = std::make_shared<MyApplyVC>();
        page->setTitle(std::string("我的办事"));
        std::weak_ptr<MyApplyVC> weak = page;
        UINavigationItemEx::setBackButtonOn(*page, page, [weak] { if (auto self = weak.lock()) self->back(); });
        setEditButton(page);
        return page;
    };
}

}  // namespace ApplicationScreens
