// The personal hub's taps: what each row and button opens, folding, the car
// picker and the navigation-bar colour behind the framework's screens.
#include <numbers>
#include <set>

#include "app/notices/community_model.h"
#include "app/shell/hub/my_life_cells.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"

namespace {

// The framework's screens, shown under its own bar colour.
const std::set<std::string, std::less<>>& frameworkScreens() {
    // Built once, on the first call. std::less<> lets contains() take a string_view without making
    // a std::string from it. Names match exactly, including case.
    static const std::set<std::string, std::less<>> names = {
        "ZKBikeDoworkViewStartController", "ZKBikeViewController",      "ZKIllegalDetailViewController",
        "ZKIllegalQueryViewController",    "ZKOldDoworkViewController", "ZKOldhomePageViewController"};
    return names;
}

}  // namespace

bool KQ_MainLeftViewController::isFrameworkScreen(std::string_view className) {
    return frameworkScreens().contains(className);
}

// Builds the address from the setting and the given user. Each value is escaped so that it cannot
// break the query, and a missing one leaves its parameter empty: a user "abc" without phone or
// card ends in "?userAccount=abc&userPhone=&idCard=".
std::string KQ_MainLeftViewController::fundPageAddress(const UserInfo& user) {
    using platform::escapeFormValue;
    std::string base = platform::Settings::shared().string("secondWebServerBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/web/myquery/index.html?userAccount=" + escapeFormValue(user.useraccount.value_or("")) +
           "&userPhone=" + escapeFormValue(user.phone.value_or("")) +
           "&idCard=" + escapeFormValue(user.idcard.value_or(""));
}

// Accepts null, so callers can hand over the result of ScreenOpeners::make unchecked. Without a
// navigation controller nothing is shown; callers that need a fallback present the screen
// themselves.
void KQ_MainLeftViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_MainLeftViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    // Cleared first, for each section alike, so the row does not stay highlighted when the user
    // comes back.
    tableView.deselectRow(indexPath, true);
    auto& openers = ScreenOpeners::shared();
    const int section = indexPath.section, row = indexPath.row;
    switch (section) {
    case Card:
        push(ScreenOpeners::make(openers.userInfo, "KQ_UserInfoViewController"));
        return;
    case Notices:
        // In the sections that fold, row 0 is the head and only folds or unfolds; the rows below
        // it open screens.
        if (row == 0) toggleSection(section);
        else openNotices(false);
        return;
    case Posts:
        if (row == 0) toggleSection(section);
        else push(ScreenOpeners::make(openers.hotNews, "KQ_HotNewsViewController", 0));
        return;
    case Community:
        // The screen is given the community, so the tap does nothing until requestDefaultCommunity
        // has stored one.
        if (row == 1 && commuModel_)
            push(ScreenOpeners::make(openers.communityNotices, "KQ_CommunityNoticeViewController", commuModel_));
        return;
    case Wallet:
        if (row == 0) toggleSection(section);
        return;
    case Queries:
        if (row == 0) {
            toggleSection(section);
        } else if (row == 1) {
            ScreenOpeners::WebModule module{fundPageAddress(userInfo_), std::string("公积金"),
                                            ScreenOpeners::WebModule::Mode::GJJ};
            if (auto web = ScreenOpeners::make(openers.webModule, "WebModlesVC", module)) {
                // Set before the push, so that the screen already comes in without the bottom bar.
                web->setHidesBottomBarWhenPushed(true);
                push(web);
            }
        } else if (row == 2) {
            openViolationScreen(ScreenOpeners::make(openers.violationQuery, "ZKIllegalQueryViewController"));
        } else if (row == 3) {
            // Passes the last violation result, which is null before the first answer and after a
            // failed query.
            openViolationScreen(
                ScreenOpeners::make(openers.violationDetail, "ZKIllegalDetailViewController", ZKIllegalObject_));
        }
        return;
    case Family:
        if (row == 0) toggleSection(section);
        else push(ScreenOpeners::make(openers.children, "ApprovalViewController", true, childArray_));
        return;
    case Health:
        if (auto screen = ScreenOpeners::make(openers.health, "MyLifeHealthVC")) {
            screen->setHidesBottomBarWhenPushed(true);
            push(screen);
        }
        return;
    case Affairs:
        // The screen follows later, from handleAffairs, once the server has answered.
        requestAffairs();
        return;
    case Settings:
        push(ScreenOpeners::make(openers.settings, "KQ_SettingViewController"));
        return;
    default:  // the travel row: only its buttons act
        return;
    }
}

// Folds or unfolds a section by inserting or deleting the rows below its head. The rows listed
// here must agree with the table's own row count for the unfolded section, so a section that gains
// a row needs its number changed in both places.
void KQ_MainLeftViewController::toggleSection(int section) {
    // at() throws for a section without an entry, where operator[] would read out of bounds.
    auto& model = *tmpArray_.at(section);
    int last = 1;
    switch (section) {
    case Community:
        last = 2;
        break;
    case Queries:
        // The third row is there only for users with a car: with one, rows 1 to 3 are inserted,
        // otherwise rows 1 and 2.
        last = hasCars() ? 3 : 2;
        break;
    case Family:
        // With no children this is 0, the loop below adds no rows, and only the arrow and the flag
        // change.
        last = static_cast<int>(childArray_.size());
        break;
    default:
        break;
    }
    std::vector<ui::IndexPath> rows;
    for (int row = 1; row <= last; ++row) rows.push_back(ui::IndexPath(section, row));
    // Null when the table has no such cell at hand or it is of another type; the fold then goes
    // ahead without turning the arrow.
    auto head = std::dynamic_pointer_cast<MyLifeHeadCell>(tabView_->cellForRowAtIndexPath(ui::IndexPath(section, 0)));
    const bool unfolding = !model.MLIsUnFold;
    // A quarter turn marks the section as open, and the identity transform puts the arrow back.
    if (head)
        head->MLARRowImage->setTransform(unfolding ? ui::AffineTransform::makeRotation(std::numbers::pi / 2)
                                                   : ui::AffineTransform::identity());
    // The model first, so the row count already matches.
    model.MLIsUnFold = unfolding;
    if (unfolding)
        tabView_->insertRows(rows, ui::TableViewRowAnimation::Fade);
    else
        tabView_->deleteRows(rows, ui::TableViewRowAnimation::Fade);
}

void KQ_MainLeftViewController::openNotices(bool showSecond) {
    if (auto screen = ScreenOpeners::make(ScreenOpeners::shared().notificationList,
                                          "KQ_NotificationMainListViewController", showSecond)) {
        screen->setHidesBottomBarWhenPushed(true);
        push(screen);
    }
}

// Makes this page the navigation delegate before pushing, because the bar colour is chosen in
// navigationControllerWillShowViewController, which has to be in place when the push begins. The
// page remains the delegate afterwards, so going back sets the colour again.
void KQ_MainLeftViewController::openViolationScreen(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController())
        navigation->setDelegate(std::weak_ptr<ui::NavigationControllerDelegate>(sharedAs<KQ_MainLeftViewController>()));
    push(screen);
}

void KQ_MainLeftViewController::openCarPicker() {
    if (!hasCars()) return;
    std::vector<std::string> plates;
    // The plates keep the order of ZKCarList_, as the picker reports only an index, which is
    // looked up in that list.
    for (const auto& car : *ZKCarList_) plates.push_back(car->fullPlate());
    // Kept in a member so that the picker outlives this call.
    carPicker_ = RNTPickerView::initWithStringArr(std::move(plates), "请选择车辆");
    carPicker_->setDelegate(std::weak_ptr<RNTPickerViewDelegate>(sharedAs<KQ_MainLeftViewController>()));
    carPicker_->show();
}

void KQ_MainLeftViewController::RNTPickerViewDidSelectIndex(int index) {
    // Checked against the list as it is now, since a refresh may have replaced it while the picker
    // was open: index 2 is ignored if only two cars remain.
    if (!ZKCarList_ || index < 0 || index >= static_cast<int>(ZKCarList_->size())) return;
    ZKCarObject_ = (*ZKCarList_)[index];
    // The summary changes only when the answer arrives through
    // ZKIllegalSharedObject_carIllegalList; until then the previous car's figures stay on show.
    if (ZKObject_) ZKObject_->getCarIllegalListByPlate(ZKCarObject_->fullPlate());
}

void KQ_MainLeftViewController::openCarCommute() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().carCommute, "ZKOldDoworkViewController");
    if (!screen) return;
    // push() does nothing without a navigation controller, so the screen is presented modally in
    // that case.
    if (navigationController())
        push(screen);
    else
        presentViewController(screen, true);
}

void KQ_MainLeftViewController::openBicycleMap() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().bicycleMap, "ZKBikeViewController", true);
    if (!screen) return;
    if (!navigationController()) {
        presentViewController(screen, true);
        return;
    }
    screen->setTitle(std::string("自行车"));
    // The appearance object is shared, so white bold titles are not limited to this one screen.
    // Set before the push, so that they are in place when the bar is shown.
    auto& attributes = ui::NavigationBar::appearance().titleTextAttributes;
    attributes.foregroundColor = ui::Color::white();
    attributes.font = ui::Font::boldSystemFont(18);
    push(screen);
}

void KQ_MainLeftViewController::openAddChild() {
    push(ScreenOpeners::make(ScreenOpeners::shared().addChild, "P_ApplyViewController"));
}

// The list screen gets this page as a weak delegate, so it can report back without keeping the
// page alive.
void KQ_MainLeftViewController::openCommunityList() {
    push(ScreenOpeners::make(ScreenOpeners::shared().communityList, "KQ_CommunityListViewController",
                             std::weak_ptr<KQ_CommunityListViewControllerDelegate>(
                                 sharedAs<KQ_MainLeftViewController>())));
}

void KQ_MainLeftViewController::communityShortcut(int which) {
    auto& openers = ScreenOpeners::shared();
    // Handled ahead of the community check because this screen takes no community. Of the rest, 0
    // opens the fees and any other number the convenience centre.
    if (which == 2) {
        push(ScreenOpeners::make(openers.neighbours, "KQ_LJViewController"));
        return;
    }
    if (!commuModel_) return;
    if (which == 0)
        push(ScreenOpeners::make(openers.communityFees, "KQ_PayListViewController", commuModel_));
    else
        push(ScreenOpeners::make(openers.convenienceCentre, "KQ_ConvenCenterViewController", commuModel_));
}

// Recolours the bar for the screen about to appear. Both cases write a colour, so leaving a
// framework screen restores the app's own: "ZKIllegalQueryViewController" gets kFrameworkBarColor,
// and the hub behind it gets kAppBarColor again.
void KQ_MainLeftViewController::navigationControllerWillShowViewController(ui::NavigationController&,
                                                                           ui::ViewController& controller, bool) {
    // Only a title view that is a label is recoloured; for a missing or different view the cast
    // gives null.
    if (auto title = std::dynamic_pointer_cast<ui::Label>(controller.navigationItem()->titleView()))
        title->setTextColor(ui::Color::white());
    const bool framework = isFrameworkScreen(controller.className());
    auto image = ui::Image::fromColor(framework ? kFrameworkBarColor : kAppBarColor);
    auto& appearance = ui::NavigationBar::appearance();
    appearance.backgroundImages[ui::BarMetrics::Default] = image;
    // The shadow takes the same image, so no line of another colour shows under the bar.
    appearance.shadowImage = image;
}
