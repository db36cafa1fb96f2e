/*
 * Lists the latest status message of each kind and opens the screen that belongs to a tapped one.
 * Every appearance and every pull runs requestStateData; a readable reply replaces dataSource_,
 * and updateView then picks the footer and reloads the table. The table and the empty-state view
 * are built on first use, so they are reached through their accessors and not through the members.
 * viewDidLoad puts the table in place, and viewWillAppear gives it its size.
 */
#include "app/notices/message_centre/kq_update_mine_state_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/pull_refresh.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/notices/message_centre/state_update_cell.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

// The label spans the whole screen width, so centring its text centres it on the screen. Its
// height of 20 counts in the stacking done by noneDataView.
std::shared_ptr<ui::Label> centredLabel(ui::Float y, const std::string& text, const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect(0, y, screenWidth(), 20));
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

KQ_UpdateMineStateViewController::KQ_UpdateMineStateViewController() = default;

const std::shared_ptr<ui::TableView>& KQ_UpdateMineStateViewController::tableView() {
    if (!tableView_) {
        // The frame stays empty until viewWillAppear sets it.
        tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Plain);
        tableView_->setTableFooterView(std::make_shared<ui::View>());
        auto self = sharedAs<KQ_UpdateMineStateViewController>();
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

const std::shared_ptr<ui::View>& KQ_UpdateMineStateViewController::noneDataView() {
    if (!noneDataView_) {
        const ui::Float w = screenWidth();
        noneDataView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 240));
        noneDataView_->setBackgroundColor(ui::Color::clear());
        auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 20, w, 80));
        picture->setImage(ui::Image::named("state_none.png"));
        picture->setContentMode(ui::ContentMode::Center);
        noneDataView_->addSubview(picture);
        auto first = centredLabel(picture->frame().maxY() + 20, "您还没有需要处理的消息噢~~", ui::Color::withWhite(0.365));
        noneDataView_->addSubview(first);
        auto second = centredLabel(first->frame().maxY() + 10, "试试浏览其他的版块吧", ui::Color::rgba(0.545, 0.553, 0.549));
        noneDataView_->addSubview(second);
        auto home = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((w - 130) / 2, second->frame().maxY() + 20, 130, 40));
        home->setTitle(std::string("返回首页"), ui::ControlState::Normal);
        home->setBackgroundColor(ui::Color::rgba(0.239, 0.749, 0.678));
        home->layer().setCornerRadius(3);
        // The button belongs to a view that the screen owns, so a strong pointer in its handler
        // would form a cycle and neither would be freed.
        std::weak_ptr<KQ_UpdateMineStateViewController> weak = sharedAs<KQ_UpdateMineStateViewController>();
        home->addTarget(self(), [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->back(&sender);
        }, ui::ControlEvents::TouchUpInside);
        noneDataView_->addSubview(home);
    }
    return noneDataView_;
}

void KQ_UpdateMineStateViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("消息");
    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    std::weak_ptr<KQ_UpdateMineStateViewController> weak = sharedAs<KQ_UpdateMineStateViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back(nullptr);
    });
    view()->addSubview(tableView());
    addRefreshHeader();
}

void KQ_UpdateMineStateViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // The navigation bar is shared by the screens on the stack, so its colour and visibility
        // are set at each appearance and not just once at load.
        navigation->navigationBar()->setBackgroundImage(UIImageEx::imageFromColor(kBarColor), ui::BarMetrics::Default);
        navigation->setNavigationBarHidden(false, false);
    }
    const auto screen = ui::Screen::main().bounds();
    tableView()->setFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    // Asking here and not in viewDidLoad also refreshes the list when the user comes back from a
    // screen opened from it.
    requestStateData();
}

void KQ_UpdateMineStateViewController::addRefreshHeader() {
    refreshHeader_ = addPullRefresh(*tableView(), ui::RefreshControlPosition::Top,
                                    sharedAs<KQ_UpdateMineStateViewController>(),
                                    &KQ_UpdateMineStateViewController::pulled);
}

void KQ_UpdateMineStateViewController::pulled() { requestStateData(); }

void KQ_UpdateMineStateViewController::requestStateData() {
    // Held weakly: if the screen is gone when the reply arrives, the reply is dropped.
    std::weak_ptr<KQ_UpdateMineStateViewController> weak = sharedAs<KQ_UpdateMineStateViewController>();
    CityServer::post(StateRequests::eachTypeOne(UserUtils::userInfo().userid.value_or("")),
                     [weak](std::optional<std::string> body) {
                         auto screen = weak.lock();
                         if (!screen) return;
                         // The spinner stops before the reply is read, so it also ends after a
                         // failed load. The check covers a request made before the header exists.
                         if (screen->refreshHeader_) screen->refreshHeader_->endRefreshing();
                         auto states = StateRequests::readStates(body);
                         if (!states) return;  // the rows stay as they were
                         screen->dataSource_ = std::move(*states);
                         screen->updateView();
                     });
}

void KQ_UpdateMineStateViewController::updateView() {
    // The empty state is the table's footer, so the list can still be pulled while it shows. Once
    // rows arrive a blank view must take its place, or the empty message would stay below them.
    tableView()->setTableFooterView(dataSource_.empty() ? noneDataView() : std::make_shared<ui::View>());
    tableView()->reloadData();
}

// The sender is ignored, which is why the navigation bar's handler can pass null. Without a
// navigation controller nothing happens.
void KQ_UpdateMineStateViewController::back(ui::Control*) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int KQ_UpdateMineStateViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int KQ_UpdateMineStateViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_UpdateMineStateViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // class; a new one is made in either case.
    auto cell = std::dynamic_pointer_cast<StateUpdateCell>(table.dequeueReusableCellWithIdentifier(StateUpdateCell::kIdentifier));
    if (!cell) cell = std::make_shared<StateUpdateCell>();
    if (path.row >= 0 && path.row < static_cast<int>(dataSource_.size())) cell->fill(dataSource_[path.row]);
    return cell;
}

ui::Float KQ_UpdateMineStateViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return StateUpdateCell::kHeight;
}

void KQ_UpdateMineStateViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Deselected before anything else, so the row does not stay highlighted when its kind opens no
    // screen.
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(dataSource_.size())) return;
    const std::string type = dataSource_[path.row].typeId;
    auto& openers = ScreenOpeners::shared();
    // Stays null for a kind that matches neither branch, and nothing is pushed then. A new kind
    // that should open a screen needs its own branch here.
    ScreenOpeners::Screen next;
    if (type == StateRequests::kNoticesType)
        next = ScreenOpeners::make(openers.notificationList, "KQ_NotificationMainListViewController", false);
    else if (type == StateRequests::kNewsRepliesType)
        next = ScreenOpeners::make(openers.hotNewsUnreadComments, "KQ_HotNewsUnreadCommentViewController");
    if (next)
        if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
