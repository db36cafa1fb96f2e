/*
 * Shows a fixed menu of four rows in two sections and keeps red count badges on two of them. The
 * badges are made in viewDidLoad and held in fields; cells only take them in as subviews, so a new
 * count changes the label without a table reload. Each viewWillAppear recounts the friend requests
 * and asks the web server for the number of activities. Taps go through ScreenOpeners to push,
 * which shows the screen.
 */
#include "app/life/discover/kq_found_view_controller.h"

#include <algorithm>
#include <cstdio>

#include "app/account/city_server.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/life/discover/activity_replies.h"
#include "app/shell/screen_openers.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
struct Row {
    const char* title;
    const char* icon;
};
// The order counts: the tap method and the badge test in the cell method go by row number, so a
// row moved here must be moved there too.
constexpr Row kSection0[] = {{"通讯录", "found_contacts"}, {"新朋友", "newFriends"}, {"群聊", "groupPrivateHeader"}};
constexpr Row kSection1[] = {{"活动", "discover_activity (2)"}};
constexpr int kIconTag = 100;
constexpr int kTitleTag = 101;

// The radius is half the height, so a 20 by 20 badge is a circle and a wider one has round ends.
// It stays hidden until showBadge gives it a count.
std::shared_ptr<ui::Label> makeBadge(const ui::Rect& frame) {
    auto badge = std::make_shared<ui::Label>(frame);
    badge->setTextAlignment(ui::TextAlignment::Center);
    badge->setTextColor(ui::Color::white());
    badge->setFont(ui::Font::systemFont(11));
    badge->setBackgroundColor(ui::Color::red());
    badge->layer().setCornerRadius(frame.height() / 2);
    badge->setClipsToBounds(true);
    badge->setHidden(true);
    return badge;
}

// Without the cut, a setting that ends in "/" would put a double slash before "web" in the request
// address.
std::string webServerBase() {
    std::string base = platform::Settings::shared().string("webServerBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

void KQ_FoundViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("发现"));
    const ui::Rect screen = ui::Screen::main().bounds();
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, view()->frame().width(), screen.height() - 44 - 20), ui::TableViewStyle::Plain);
        tableview_->setBackgroundColor(kBackground);
        auto me = sharedAs<KQ_FoundViewController>();
        tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        view()->addSubview(tableview_);
    }
    // Both badges have to exist before viewWillAppear, which uses them without a null check, and
    // before the table builds the cells that hold them.
    unapplyCountLabel_ = makeBadge(ui::Rect(36, 5, 20, 20));
    activityLabel_ = makeBadge(ui::Rect(45, 0, 20, 20));
    contactsVC_ = ScreenOpeners::make(ScreenOpeners::shared().contacts, "KQ_ContactsViewController",
                                      std::weak_ptr<KQ_ContactsViewControllerDelegate>(
                                          sharedAs<KQ_FoundViewController>()));
}

// Counting on each appearance, not just on loading, brings the badges up to date when the user
// comes back from a pushed screen.
void KQ_FoundViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    reloadApplyView();
    loadActivityCount();
}

void KQ_FoundViewController::showBadge(ui::Label& badge, const std::string& text) {
    badge.setText(text);
    const ui::Size fits = badge.sizeThatFits(ui::Size(kBadgeMaxWidth, kBadgeHeight));
    ui::Rect frame = badge.frame();
    // A text narrower than kBadgeHeight still gets that width, and a long one stops at
    // kBadgeMaxWidth. Only the width changes, so the left edge stays and the corner radius still
    // fits the height. std::clamp needs kBadgeHeight to be no larger than kBadgeMaxWidth.
    frame.size.width = std::clamp<ui::Float>(fits.width, kBadgeHeight, kBadgeMaxWidth);
    badge.setFrame(frame);
    badge.setHidden(false);
}

// The badge counts the requests beyond those already handled: 5 pending and 3 handled show "2",
// while 3 and 3 hide it. When the database gives no list, handled counts as 0.
void KQ_FoundViewController::reloadApplyView() {
    const auto pending = static_cast<long long>(KQ_ApplyViewController::shareController()->dataSource().size());
    const auto handled = ChatDBManager::getChatDBManager().getNotiAllList(UserUtils::userInfo().userid);
    // Both sizes are made signed before the subtraction; unsigned, 2 - 4 would wrap to a huge
    // number and show the badge.
    const long long difference = pending - static_cast<long long>(handled ? handled->size() : 0);
    if (pending > 0 && difference > 0)
        showBadge(*unapplyCountLabel_, std::to_string(difference));
    else
        unapplyCountLabel_->setHidden(true);
}

void KQ_FoundViewController::loadActivityCount() {
    CityForm form;
    form.addSecret("userToken", UserUtils::userInfo().token.value_or(""));
    // The weak reference lets the page go while the request is still running; the answer then
    // finds nothing to update.
    std::weak_ptr<KQ_FoundViewController> weak = sharedAs<KQ_FoundViewController>();
    CityServer::post(webServerBase() + "/web/servlet/salespromotion/getSalesSum", form,
                     [weak](std::optional<std::string> body) {
                         auto me = weak.lock();
                         if (!me || !body) return;
                         platform::logInfo("responseSum=" + *body);
                         const auto sum = ActivityReplies::readSum(*body);
                         // An unreadable body leaves the badge as it was, while a readable one
                         // without a number gives 0 and hides it.
                         if (!sum) return;
                         if (*sum < 1)
                             me->activityLabel_->setHidden(true);
                         else
                             showBadge(*me->activityLabel_, std::to_string(*sum));
                     });
}

// Passes the chat on to this page's own delegate, held weakly; once that is gone the call does
// nothing.
void KQ_FoundViewController::pushChat(const std::string& chatter, bool isGroup) {
    if (auto delegate = delegate_.lock()) delegate->pushChat(chatter, isGroup);
}

int KQ_FoundViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int KQ_FoundViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // The counts come from the arrays the cell method indexes, which keeps its unchecked index in
    // range when a row is added.
    return section == 0 ? static_cast<int>(std::size(kSection0)) : static_cast<int>(std::size(kSection1));
}

std::shared_ptr<ui::TableViewCell> KQ_FoundViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const Row& row = indexPath.section == 0 ? kSection0[indexPath.row] : kSection1[indexPath.row];
    // A new cell is built each time, so the icon and title are never added a second time to a
    // reused one.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "FoundCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 30, 30));
    icon->setTag(kIconTag);
    icon->setImage(ui::Image::named(row.icon));
    cell->contentView()->addSubview(icon);
    const ui::Float right = icon->frame().maxX();
    // The icon ends at 50, so on a table 320 wide the title starts at 58 and is 320 - 50 - 28 =
    // 242 wide, ending 20 before the edge.
    auto title = std::make_shared<ui::Label>(ui::Rect(right + 8, 15, tableview_->frame().width() - right - 28, 20));
    title->setTag(kTitleTag);
    title->setText(row.title);
    title->setFont(ui::Font::systemFont(16));
    title->setTextColor(ui::Color::rgb(73, 73, 73));
    cell->contentView()->addSubview(title);
    // The same label goes into each newly built cell for this row, so its count and hidden state
    // survive a rebuild.
    if (indexPath.section == 0 && indexPath.row == 1) cell->contentView()->addSubview(unapplyCountLabel_);
    if (indexPath.section == 1) {
        activityImageV_ = icon;
        cell->contentView()->addSubview(activityLabel_);
    }
    return cell;
}

ui::Float KQ_FoundViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }
ui::Float KQ_FoundViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_FoundViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_FoundViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 15));
    header->setBackgroundColor(kBackground);
    return header;
}

// The common way out for the menu's taps. An opener that made no screen ends here, and the bottom
// bar flag is set before the push because the navigation controller reads it while pushing.
void KQ_FoundViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_FoundViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    auto& openers = ScreenOpeners::shared();
    // Section 1 is handled first, because its row is also number 0 and would otherwise open the
    // contacts.
    if (indexPath.section == 1) return push(ScreenOpeners::make(openers.activities, "KQ_FoundActivityController"));
    switch (indexPath.row) {
    case 0:
        // The page hands itself over as a weak delegate, so the contacts screen can call back
        // without keeping it alive.
        return push(ScreenOpeners::make(openers.contacts, "KQ_ContactsViewController",
                                        std::weak_ptr<KQ_ContactsViewControllerDelegate>(
                                            sharedAs<KQ_FoundViewController>())));
    case 1:
        return push(ScreenOpeners::make(openers.newFriends, "KQ_ApplyViewController"));
    default:
        return push(ScreenOpeners::make(openers.groupList, "KQ_GroupListViewController"));
    }
}
