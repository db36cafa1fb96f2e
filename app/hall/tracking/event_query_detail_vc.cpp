/*
 * Shows a paged list of applications and opens the record of a tapped one. viewDidLoad builds the
 * table and its pull-up control, then asks for the first page; each further page comes from pullUp
 * through requestData. Replies reach loaded, which appends to data_, so a row number is an index
 * into everything received so far. The two names must be set before the view loads, as the first
 * request reads them at once.
 */
#include "app/hall/tracking/event_query_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "platform/log/log.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"

EventQueryDetailVC::EventQueryDetailVC() = default;

EventQueryDetailVC::~EventQueryDetailVC() {
    if (footer_) footer_->removeFromSuperview();
}

void EventQueryDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<EventQueryDetailVC>();
    std::weak_ptr<EventQueryDetailVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto list = weak.lock()) list->back(); });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64),
                                                 ui::TableViewStyle::Plain);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
    // Needs tableView_, since the control becomes its subview, and comes before the request so
    // that loaded finds both in place.
    addFooterView();
    requestData();
}

void EventQueryDetailVC::addFooterView() {
    footer_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Bottom);
    std::weak_ptr<EventQueryDetailVC> weak = sharedAs<EventQueryDetailVC>();
    footer_->addTarget(sharedAs<EventQueryDetailVC>(), [weak](ui::Control&) {
        if (auto list = weak.lock()) list->pullUp();
    }, ui::ControlEvents::ValueChanged);
    tableView_->addSubview(footer_);
}

void EventQueryDetailVC::pullUp() {
    // At the end of the list no request goes out, so no reply would stop the spinner; it is
    // stopped here.
    if (paging_.isNull()) {
        if (footer_) footer_->endRefreshing();
        ui::Toast::show(HallPaging::kEndMessage, view());
        return;
    }
    requestData();
}

void EventQueryDetailVC::requestData() {
    const int page = paging_.next();
    HallFields fields;
    // The server's names: "sqrname" the applicant, "ywname" the firm.
    fields.set("sqrname", ywname_).set("ywname", sqrname_).set("page", page).set("row", kPageSize);
    platform::logInfo("combined query: " + HallServer::address(HallOperations::kIntegratedQuery.name));
    HallExchange::Options options;
    options.view = view();
    // The strong pointer keeps the list, its table and data_ alive for the reply even if the page
    // has been popped. The page number travels along, so the reply is counted for the page that
    // was asked for.
    auto me = sharedAs<EventQueryDetailVC>();
    HallExchange::send(HallOperations::kIntegratedQuery, fields, kListAction, options,
                       [me, page](const HallOutcome& outcome) { me->loaded(page, outcome); });
}

void EventQueryDetailVC::loaded(int page, const HallOutcome& outcome) {
    // Comes before the early return, so a failed reply stops the spinner too. The first load was
    // not started by a pull and normally finds nothing to end.
    if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
    // A page that is no list did not arrive: the next pull-up asks for it again.
    if (!outcome.succeeded() || !outcome.reply.data().isArray()) return;
    auto records = HallRecords::records(outcome.reply.data());
    paging_.arrived(page, records.size());
    // Appends and never replaces: with 15 rows shown, the first record of the next page becomes
    // row 15. The table is reloaded after all of them are in, so its row count matches data_.
    for (auto& record : records) data_.push_back(std::move(record));
    tableView_->reloadData();
}

int EventQueryDetailVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(data_.size()); }

ui::Float EventQueryDetailVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> EventQueryDetailVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "cell");
    const auto& record = data_.at(static_cast<std::size_t>(indexPath.row));
    // Both labels are set on every call, because a reused cell still carries the texts of its
    // former row.
    cell->textLabel()->setText(HallRecords::text(record, "F_APPLICANT_NAME"));
    cell->detailTextLabel()->setText(HallRecords::text(record, "F_APPLICATIONCODE"));
    return cell;
}

void EventQueryDetailVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A row outside data_ is ignored here, while the cell method's at() would throw.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= data_.size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    auto record = std::make_shared<QueryDetailVC>();
    // The record page gets just the application code, the same text the row shows as its second
    // line.
    record->setCode(HallRecords::text(data_[static_cast<std::size_t>(indexPath.row)], "F_APPLICATIONCODE"));
    navigation->pushViewController(record, true);
}
