/*
 * Loads one application's handling record, shows its steps as a table and sends a rating for it.
 * viewDidLoad sends the request, and loaded stores the parsed reply in data_ before it calls
 * initBaseView, so the header, table and button stay null until a usable reply has come. The
 * layout, the table callbacks and the rating request all read data_. A tap on the button runs
 * through consultAction to the menu, comes back in menuViewControllerDidDone and ends in rated.
 */
#include "app/hall/tracking/query_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/tracking/query_detail_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/toast.h"

namespace {
constexpr ui::Float kBarsHeight = 64;
// The position in this list is the number sent as "F_VALUE", so reordering the entries would
// change what 0, 1 and 2 mean.
const std::vector<std::string> kRatings{"满意", "一般", "不满意"};
}  // namespace

QueryDetailVC::QueryDetailVC() = default;
QueryDetailVC::~QueryDetailVC() = default;

void QueryDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<QueryDetailVC>();
    // The button belongs to the screen's own navigation item, so its action holds the screen
    // weakly; a strong pointer could form a cycle that keeps the screen alive.
    std::weak_ptr<QueryDetailVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());
    // code_ has to be set by now: setCode only stores the number and sends no request.
    requestData();
}

void QueryDetailVC::requestData() {
    // Cleared before sending, so a failed or empty reply leaves no steps of an earlier request
    // behind.
    data_ = HandlingRecord{};
    HallExchange::Options options;
    options.view = view();
    // Unlike the button actions, the reply callback owns the screen, so loaded can use its members
    // even if the user has already gone back.
    auto me = sharedAs<QueryDetailVC>();
    HallExchange::send(HallOperations::kItemHandle, HallFields{{"code", code_}}, kRecordAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void QueryDetailVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // Parsed into a local first, so data_ is replaced only by a record with at least one step.
    HandlingRecord record = HandlingRecord::fromReply(outcome.reply.data());
    if (record.empty()) {
        ui::Toast::show(kEmptyMessage, view());
        return;
    }
    data_ = std::move(record);
    initBaseView();
}

void QueryDetailVC::initBaseView() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    const ui::Float H = screen.height();

    const ui::Font headerFont = ui::Font::systemFont(16);
    // The frame follows the measured name plus 20. At W 320 a name 120 wide gives t 140 and x 90.
    const ui::Float t =
        ui::TextMeasurer::shared().boundingRect(data_.operationName, headerFont, ui::Size(W, 40)).width() + 20;
    headerLabel_ = std::make_shared<ui::Label>(ui::Rect((W - t) / 2, 20, t, 40));
    headerLabel_->setClipsToBounds(true);
    headerLabel_->layer().setBorderWidth(2);
    headerLabel_->layer().setBorderColor(ui::Color::black());
    headerLabel_->setTextAlignment(ui::TextAlignment::Center);
    headerLabel_->setFont(ui::Font::boldSystemFont(16));
    headerLabel_->setText(data_.operationName);
    view()->addSubview(headerLabel_);

    auto me = sharedAs<QueryDetailVC>();
    // From y 70 to 20 above the visible bottom: 414 at H 568. With the rating button it shrinks to
    // 374, so the table ends at 444 and the button starts at 454.
    ui::Float tableHeight = H - 70 - 20 - kBarsHeight;
    if (data_.offersRating()) {
        consultButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        consultButton_->setFrame(ui::Rect((W - 100) / 2, H - 50 - kBarsHeight, 100, 40));
        consultButton_->layer().setCornerRadius(5);
        consultButton_->setBackgroundColor(kTeal);
        consultButton_->setTitle(std::string(kRateTitle), ui::ControlState::Normal);
        consultButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        std::weak_ptr<QueryDetailVC> weak = me;
        consultButton_->addTarget(
            me, [weak] { if (auto screen = weak.lock()) screen->consultAction(); }, ui::ControlEvents::TouchUpInside);
        view()->addSubview(consultButton_);
        tableHeight -= 40;
    }

    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 70, W, tableHeight), ui::TableViewStyle::Plain);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Must come before the first dequeue with this identifier, which relies on it to create cells.
    tableView_->registerClass<QueryDetailCell>(QueryDetailCell::kReuseIdentifier);
    // Scrolls only when the rows overflow: at a height of 414, eight rows take 400 and stay put,
    // nine take 450 and scroll.
    tableView_->setScrollEnabled(static_cast<ui::Float>(data_.steps.size()) * kRowHeight > tableHeight);
    view()->addSubview(tableView_);
}

int QueryDetailVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(data_.steps.size());
}

ui::Float QueryDetailVC::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                          const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> QueryDetailVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    // The cast gives null for any other class, so the identifier must stay registered for
    // QueryDetailCell.
    auto cell = std::dynamic_pointer_cast<QueryDetailCell>(
        tableView.dequeueReusableCellWithIdentifier(QueryDetailCell::kReuseIdentifier, indexPath));
    const auto count = static_cast<int>(data_.steps.size());
    const auto& step = data_.steps.at(static_cast<size_t>(indexPath.row));
    cell->titleLabel()->setText(step.node);
    cell->dateLabel()->setText(step.endDate);
    const bool last = indexPath.row == count - 1;
    // Set on each row, true or false, because a reused cell keeps the state of its former row.
    // With 4 steps the arrows get alpha 0.5, 0.625 and 0.75, and the last row shows none;
    // multiplying by 0.5 first keeps the division out of integers.
    cell->downImageView()->setHidden(last);
    // Darker down the list.
    if (!last) cell->downImageView()->setAlpha(indexPath.row * 0.5 / count + 0.5);
    return cell;
}

void QueryDetailVC::consultAction() {
    // Created at the first tap and reused afterwards.
    if (!evaluateMenu_)
        evaluateMenu_ = std::make_shared<MenuViewController>(
            std::static_pointer_cast<MenuViewControllerDelegate>(sharedAs<QueryDetailVC>()), kRatings);
    evaluateMenu_->showInView(view());
}

// Sends the chosen index with the names from the record's first step, which data_ still holds from
// the load.
void QueryDetailVC::menuViewControllerDidDone(int index) {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<QueryDetailVC>();
    // The number the screen was opened with, not one of the record.
    HallFields fields{{"F_SERVICE_ORGANIZATION", data_.organization},
                      {"F_OPERATOR", data_.operatorName},
                      {"F_SERVICE_OPERATIONNAME", data_.operationName},
                      {"F_APPLICATIONCODE", code_}};
    fields.set("F_VALUE", static_cast<long long>(index));
    HallExchange::send(HallOperations::kItemRating, fields, kRatingAction, options,
                       [me](const HallOutcome& outcome) { me->rated(outcome); });
}

void QueryDetailVC::rated(const HallOutcome& outcome) {
    // After a failure the button stays visible, so the rating can be sent again.
    if (!outcome.succeeded()) return;
    ui::Toast::show(kRatedMessage, view());
    // Only the button changes: data_ keeps its "isdiscussion", so offersRating() gives the same
    // answer until the next load.
    if (consultButton_) consultButton_->setHidden(true);
}

// True lets the bar do its usual pop; false means this method has already popped.
bool QueryDetailVC::navigationShouldPopOnBackItem() {
    auto navigation = navigationController();
    if (!navigation) return true;
    for (const auto& screen : navigation->viewControllers()) {
        // By the class's own name, whatever namespace holds it.
        const std::string name = screen->className();
        // For "app::QueryMainVC" colon is 3, and substr(5) leaves "QueryMainVC".
        const auto colon = name.rfind("::");
        if ((colon == std::string::npos ? name : name.substr(colon + 2)) != kTrackingScreen) continue;
        navigation->popToViewController(screen, true);
        // Returning at once also ends the walk over a stack that the pop has just changed.
        return false;
    }
    // Without the tracking screen below, the back item goes back one level.
    return true;
}
