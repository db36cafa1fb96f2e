/*
 * Runs a paged, searchable school table on its own, apart from the view controller that hosts it.
 * Scrolling on and searching both go through send, which passes the request along with its
 * callback, and finish gives reply and request to pages_, the source of the table's rows. A
 * selected row is reported through select_. The host view is held weakly and serves only for the
 * indicator and toasts.
 */
#include "app/life/school/school_list_table.h"

#include "app/hall/hall_paging.h"
#include "app/life/school/school_server.h"
#include "app/life/school/zvq_detail_vc_cell.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/toast.h"

namespace {
constexpr std::string_view kOperation = "Home/School/getSchByPage";
constexpr int kNextPageAction = 0;
constexpr int kSearchAction = 1;
}  // namespace

// A factory is needed because the table's data source, its delegate and the footer's target are
// set from a shared pointer to the list, which does not exist yet inside a constructor. send also
// depends on shared ownership through weak_from_this.
std::shared_ptr<SchoolListTable> SchoolListTable::create(const ui::Rect& frame, std::weak_ptr<ui::View> host) {
    std::shared_ptr<SchoolListTable> list(new SchoolListTable());
    list->host_ = std::move(host);
    list->tableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    list->tableView_->setTableFooterView(std::make_shared<ui::View>());
    list->tableView_->registerClass<ZVQ_detailVcCell>(ZVQ_detailVcCell::kReuseIdentifier);
    list->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(list));
    list->footer_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Bottom);
    std::weak_ptr<SchoolListTable> weak = list;
    list->footer_->addTarget(list, [weak](ui::Control&) { if (auto me = weak.lock()) me->pullUp(); },
                             ui::ControlEvents::ValueChanged);
    list->tableView_->addSubview(list->footer_);
    return list;
}

SchoolListTable::~SchoolListTable() {
    if (footer_) footer_->removeFromSuperview();
}

void SchoolListTable::requestData() { send(pages_.next(), kNextPageAction); }

void SchoolListTable::pullUp() {
    // After the last page no request goes out, so finish will not run and the footer has to be
    // stopped here.
    if (pages_.isNull()) {
        footer_->endRefreshing();
        ui::Toast::show(HallPaging::kEndMessage, host_.lock());
        return;
    }
    requestData();
}

// Shares send and finish with paging; the action code only marks the request and its log entry.
void SchoolListTable::search(std::string keyName) { send(pages_.newSearch(std::move(keyName)), kSearchAction); }

void SchoolListTable::send(const SchoolPages::Request& request, int action) {
    if (showsIndicator_)
        if (auto host = host_.lock()) ui::ProgressHUD::showHUDAddedTo(host, true);
    SchoolServer::Body body;
    body.add("page", request.page).add("keyName", request.keyName);
    std::weak_ptr<SchoolListTable> weak = weak_from_this();
    // The request is captured by value, so finish can tell pages_ which page and keyword the reply
    // belongs to, even if another search has begun since.
    SchoolServer::send(kOperation, body, action, [weak, request, action](std::optional<std::string> reply) {
        if (auto me = weak.lock()) me->finish(request, action, reply);
    });
}

void SchoolListTable::finish(const SchoolPages::Request& request, int action, const std::optional<std::string>& body) {
    auto host = host_.lock();
    if (showsIndicator_ && host) ui::ProgressHUD::hideHUDForView(host, true);
    // Stops the footer before the early returns, so a failed load does not leave it spinning.
    footer_->endRefreshing();
    if (!body) {
        ui::Toast::show(std::string(SchoolServer::kNoReply), host);
        return;
    }
    SchoolServer::logReply(action, *body);
    const auto reply = SchoolReply::parse(*body);
    if (!reply.succeeded()) return;
    // The table reloads only if pages_ reports that the reply changed something to show.
    if (pages_.arrived(request, reply.data())) tableView_->reloadData();
}

int SchoolListTable::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(pages_.records().size());
}

std::shared_ptr<ui::TableViewCell> SchoolListTable::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
    // The cast relies on create having registered ZVQ_detailVcCell under this same identifier.
    auto cell = std::static_pointer_cast<ZVQ_detailVcCell>(
        tableView.dequeueReusableCellWithIdentifier(ZVQ_detailVcCell::kReuseIdentifier));
    cell->show(pages_.records().at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

ui::Float SchoolListTable::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ZVQ_detailVcCell::kRowHeight;
}

void SchoolListTable::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    const auto& records = pages_.records();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= records.size()) return;
    // Taken as a copy, so the handler still has a valid record if it starts a search or load that
    // changes the list. Without a handler the row is just deselected.
    const SchoolRecord school = records[static_cast<std::size_t>(indexPath.row)];
    if (select_) select_(school);
}
