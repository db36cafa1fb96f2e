/*
 * Shows a list of matters and opens the guide of the tapped one. viewDidLoad builds the table and
 * calls requestData, loaded appends the reply's records to data_, and the table methods read from
 * there. data_ is unset before a request, empty while waiting, after a failure or for an empty
 * list, and filled otherwise. The footer shows the empty text in all but the filled state.
 */
#include "app/hall/affairs/guide_tvc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/affairs/guide_detail_vc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Float kBarsHeight = 64;
constexpr ui::Float kEmptyHeight = 30;
}  // namespace

GuideTVC::GuideTVC() = default;
GuideTVC::~GuideTVC() = default;

void GuideTVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(titleName_);
    auto me = sharedAs<GuideTVC>();
    std::weak_ptr<GuideTVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(kBackground);
    setAutomaticallyAdjustsScrollViewInsets(false);

    const ui::Rect bounds = ui::Screen::main().bounds();
    // height_ is extra space the opener wants left free: on a screen 568 high with height_ 44, the
    // table is 568 − 64 − 44 = 460 high.
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - height_), ui::TableViewStyle::Plain);
    tableView_->registerClass<ui::TableViewCell>("UITableViewCell");
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(tableView_);
    if (!data_) requestData();
}

void GuideTVC::requestData() {
    // Set before sending, both to clear earlier records and because loaded appends through data_
    // without checking it. It also marks the list as requested, so viewDidLoad does not fetch
    // again.
    data_.emplace();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<GuideTVC>();
    HallExchange::send(HallOperations::kMatterList, HallFields{{"id", uid_}, {"type", type_}}, kListAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void GuideTVC::loaded(const HallOutcome& outcome) {
    // A failure leaves data_ set but empty, and the table is not reloaded.
    if (!outcome.succeeded()) return;
    for (auto& record : HallRecords::records(outcome.reply.data())) data_->push_back(std::move(record));
    tableView_->reloadData();
}

int GuideTVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return data_ ? static_cast<int>(data_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> GuideTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
    cell->textLabel()->setText(HallRecords::text((*data_)[indexPath.row], "F_OPERATIONNAME"));
    return cell;
}

ui::Float GuideTVC::tableViewHeightForFooterInSection(ui::TableView& /*tableView*/, int /*section*/) {
    // Must use the same test as the footer view below, so that the label gets its 30 and a filled
    // list reserves nothing.
    return data_ && !data_->empty() ? 0 : kEmptyHeight;
}

std::shared_ptr<ui::View> GuideTVC::tableViewViewForFooterInSection(ui::TableView& /*tableView*/, int /*section*/) {
    if (data_ && !data_->empty()) return nullptr;
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), kEmptyHeight));
    label->setText(kEmptyText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(16));
    label->setTextColor(kEmptyColor);
    return label;
}

void GuideTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
    if (!data_ || indexPath.row >= static_cast<int>(data_->size())) return;
    const platform::Value& record = (*data_)[indexPath.row];
    auto guide = std::make_shared<GuideDetailVC>();
    // These values must be set before the push, as the guide's viewDidLoad reads them. A from_ of
    // 1 gives it the bottom bar, and uid_ serves as the bar's department until the reply names
    // one.
    guide->setGuid(HallRecords::text(record, "F_GUID"));
    guide->setFrom(from_);
    guide->setDepId(uid_);
    guide->setF_name(HallRecords::text(record, "F_OPERATIONNAME"));
    guide->setMark(mark_);
    if (auto navigation = navigationController()) navigation->pushViewController(guide, true);
}
