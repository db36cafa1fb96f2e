/*
 * Shows one public group as a two-row table between a header with the name and a footer with the
 * join button. viewDidLoad builds these views with the button disabled and starts fetchGroupInfo,
 * whose answer is stored in group_ and drawn by reloadSubviewsInfo; until then the details are
 * empty. A tap on the button runs joinAction, which goes on to joinGroup or applyJoinGroup by the
 * group's style. The callbacks hold the screen weakly, so an answer that comes after it is gone is
 * dropped.
 */
#include "app/contacts/groups/public_groups/kq_public_group_detail_view_controller.h"

#include <utility>

#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_measurer.h"

namespace im = platform::im;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

constexpr ui::Color kLineColor = ui::Color::rgb(211, 211, 211);

// A separator half a point high, with y as its top edge. In the header y is 90 - 0.5 = 89.5, so
// the line ends flush with the bottom.
std::shared_ptr<ui::View> line(ui::Float y, ui::Float width) {
    auto view = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
    view->setBackgroundColor(kLineColor);
    return view;
}

}  // namespace

// Stores the id only; the group itself is fetched once the view loads.
KQ_PublicGroupDetailViewController::KQ_PublicGroupDetailViewController(std::string groupId)
    : ui::TableViewController(ui::TableViewStyle::Plain), groupId_(std::move(groupId)) {}

KQ_PublicGroupDetailViewController::~KQ_PublicGroupDetailViewController() = default;

// The callbacks below store the result as a weak pointer, so that a pending request does not keep
// the screen alive.
std::shared_ptr<KQ_PublicGroupDetailViewController> KQ_PublicGroupDetailViewController::me() {
    return sharedAs<KQ_PublicGroupDetailViewController>();
}

// joinGroup asks this before it pops: the user may have left or opened another screen while the
// request ran, and a pop would then take away the wrong one. Without a navigation controller the
// answer is false.
bool KQ_PublicGroupDetailViewController::isOnTop() const {
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

ui::Float KQ_PublicGroupDetailViewController::descriptionRowHeight(const std::string& description) {
    // The width of 220 makes the text wrap, while 10000 leaves the height practically unlimited.
    // Font and line break mode must match those the description cell sets, or the row would not
    // fit its text.
    const ui::Float height = ui::TextMeasurer::shared()
                                 .boundingRect(description, ui::Font::systemFont(15), ui::Size(kDescriptionWidth, 10000),
                                               ui::LineBreakMode::CharWrap)
                                 .height();
    // Text higher than 30 points gets 20 points of extra room, and anything lower gets the same 50
    // as the owner row. A text 54 high gives a row of 74, one 18 high gives 50, and at 30 the two
    // cases meet without a jump.
    return height > 30 ? height + 20 : 50;
}

bool KQ_PublicGroupDetailViewController::isJoined(const std::optional<im::Group>& group) {
    auto client = im::Client::shared();
    if (!group || !client) return false;
    // Membership is looked up in the client's own group list, and both the id and the public flag
    // have to match.
    for (const auto& mine : client->groups().groupList())
        if (mine.isPublic() == group->isPublic() && mine.groupId == group->groupId) return true;
    return false;
}

void KQ_PublicGroupDetailViewController::viewDidLoad() {
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white());

    headerView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, kHeaderHeight));
    headerView_->setBackgroundColor(ui::Color::white());
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(20, 20, 50, 50));
    icon->setImage(ui::Image::named("groupPublicHeader"));
    headerView_->addSubview(icon);
    // The label starts at x 80 and is 320 - 100 = 220 wide, which leaves a margin of 20 on the
    // right.
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(80, 20, headerView_->bounds().width() - 100, 30));
    nameLabel_->setBackgroundColor(ui::Color::clear());
    headerView_->addSubview(nameLabel_);
    headerView_->addSubview(line(kHeaderHeight - 0.5, headerView_->bounds().width()));
    table->setTableHeaderView(headerView_);

    footerView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, kFooterHeight));
    footerView_->setBackgroundColor(ui::Color::white());
    footerView_->addSubview(line(0, footerView_->bounds().width()));
    footerButton_ = std::make_shared<ui::Button>(ui::Rect(40, 20, footerView_->bounds().width() - 80, 40));
    footerButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    footerButton_->setBackgroundColor(kJoinColor);
    // Stays disabled, and without a title, until reloadSubviewsInfo has run, so a tap cannot come
    // before the answer.
    footerButton_->setEnabled(false);
    std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
    footerButton_->addTarget(me(), [weak] {
        if (auto screen = weak.lock()) screen->joinAction();
    }, ui::ControlEvents::TouchUpInside);
    footerView_->addSubview(footerButton_);
    table->setTableFooterView(footerView_);

    auto backButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 44, 44));
    backButton->setImage(ui::Image::named("back.png"), ui::ControlState::Normal);
    backButton->addTarget(me(), [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController()) navigation->popViewController(true);
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    // Comes last because the answer is drawn into the label, button and table set up above.
    fetchGroupInfo();
}

void KQ_PublicGroupDetailViewController::fetchGroupInfo() {
    auto client = im::Client::shared();
    // Without a client the screen keeps its empty details and disabled button, and no HUD is
    // shown.
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), text("loadData"));
    std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
    client->groups().fetchGroupInfo(groupId_, false, [weak](const std::optional<im::Group>& group, const im::OptionalError&) {
        auto screen = weak.lock();
        if (!screen) return;
        // The answer replaces group_ whatever it holds; with no group the name and both details go
        // blank.
        screen->group_ = group;
        screen->reloadSubviewsInfo();
        HUDCategory::hideHud(*screen);
    });
}

void KQ_PublicGroupDetailViewController::reloadSubviewsInfo() {
    std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
    // The update is posted to the main loop, so it runs after the caller has returned and draws
    // group_ as it is at that moment, not as it was at the call.
    platform::RunLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        const auto& group = screen->group_;
        // A group with an empty subject is shown by its id, as in the list.
        screen->nameLabel_->setText(group ? (group->subject.empty() ? group->groupId : group->subject) : std::string());
        const bool joined = isJoined(group);
        // The enabled state also picks the title: a joined group disables the button, which then
        // shows the "group.joined" text set for the disabled state.
        screen->footerButton_->setEnabled(!joined);
        screen->footerButton_->setTitle(text("group.join"), ui::ControlState::Normal);
        screen->footerButton_->setTitle(text("group.joined"), ui::ControlState::Disabled);
        // The reload also asks for the row heights again, so the description row can grow from its
        // empty size to fit the fetched text.
        screen->tableView()->reloadData();
    });
}

int KQ_PublicGroupDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

std::shared_ptr<ui::TableViewCell> KQ_PublicGroupDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("DetailCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "DetailCell");
    if (indexPath.row == 0) {
        cell->textLabel()->setText(text("group.owner"));
        cell->detailTextLabel()->setText(group_ ? group_->owner : std::string());
    } else {
        cell->textLabel()->setText(text("group.describe"));
        cell->detailTextLabel()->setText(group_ ? group_->description : std::string());
        // As its row's height is measured: 15 points, wrapped by characters.
        cell->detailTextLabel()->setFont(ui::Font::systemFont(15));
        cell->detailTextLabel()->setNumberOfLines(0);
        cell->detailTextLabel()->setLineBreakMode(ui::LineBreakMode::CharWrap);
    }
    return cell;
}

ui::Float KQ_PublicGroupDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) return 50;
    return descriptionRowHeight(group_ ? group_->description : std::string());
}

void KQ_PublicGroupDetailViewController::joinAction() {
    // With no group isJoined is false and the button is enabled, so a tap can arrive here without
    // a group and ends at this check.
    if (!group_) return;
    const auto style = group_->setting.style;
    if (style == im::GroupStyle::PublicJoinNeedApproval) {
        auto alert = ui::AlertView::create(std::nullopt, text("saySomething"), {}, text("cancel"), {text("ok")});
        alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
        // The handler runs when the user answers, after joinAction has returned, so the screen and
        // group_ are checked again. Cancel ends here and sends nothing.
        alert->setClickHandler([weak](ui::AlertView& shown, int index) {
            auto screen = weak.lock();
            if (!screen || !screen->group_ || index == shown.cancelButtonIndex()) return;
            auto field = shown.textFieldAtIndex(0);
            // If the alert has no field the message is empty, and the application is still sent.
            screen->applyJoinGroup(screen->group_->groupId, screen->group_->subject, field ? field->text() : "");
        });
        alert->show();
    } else if (style == im::GroupStyle::PublicOpenJoin) {
        joinGroup(group_->groupId);
    }
}

void KQ_PublicGroupDetailViewController::joinGroup(const std::string& groupId) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), text("group.join.ongoing"));
    std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
    client->groups().joinPublicGroup(groupId, [weak](const std::optional<im::Group>&, const im::OptionalError& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The HUD goes before the outcome is looked at, so it is taken down on failure and success
        // alike.
        HUDCategory::hideHud(*screen);
        if (error) {
            HUDCategory::showHint(*screen, text("group.join.fail"));
            return;
        }
        if (screen->isOnTop())
            if (auto navigation = screen->navigationController()) navigation->popViewController(true);
    });
}

void KQ_PublicGroupDetailViewController::applyJoinGroup(const std::string& groupId, const std::string& groupName,
                                                        const std::string& message) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), text("group.sendingApply"));
    std::weak_ptr<KQ_PublicGroupDetailViewController> weak = me();
    client->groups().applyToJoinPublicGroup(groupId, groupName, message,
                                            [weak](const std::optional<im::Group>&, const im::OptionalError& error) {
                                                auto screen = weak.lock();
                                                if (!screen) return;
                                                HUDCategory::hideHud(*screen);
                                                // Either outcome ends in a hint. An error shows its
                                                // own description here, while joinGroup shows a
                                                // fixed text for any failure.
                                                HUDCategory::showHint(*screen, error ? error->description
                                                                                     : text("group.sendApplyRepeat"));
                                            });
}
