/*
 * Shows the news of one class as a table, loads more on a pull and opens the tapped item on a
 * detail page. The owner can supply the first items through setDataArray; after that a pull goes
 * through requestData, and its reply through loaded, which updates dataArray_ and the table.
 * paging_ decides which page is asked for and is told of a page only once it is there. newsType_
 * has to be set before the view loads, since viewDidLoad decides from it whether there is a
 * footer.
 */
#include "app/hall/news/news_tvc.h"

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_page_address.h"
#include "app/hall/hall_records.h"
#include "app/hall/hall_server.h"
#include "app/hall/news/news_cell.h"
#include "app/hall/news/news_records.h"
#include "app/hall/news/zheng_wu_detail_vc.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/toast.h"

NewsTVC::NewsTVC() = default;

NewsTVC::~NewsTVC() {
    // A control exists only if its add method ran, hence the tests.
    if (footer_) footer_->removeFromSuperview();
    if (header_) header_->removeFromSuperview();
}

void NewsTVC::setDataArray(std::vector<platform::Value> items) {
    paging_.reset();
    // Items handed in count as page 1. Their number is read before the move on the next line
    // empties the vector.
    paging_.arrived(1, items.size());
    dataArray_ = std::move(items);
    // There is no table before loadView; items set earlier are simply there when it first asks for
    // rows.
    if (tableView_) tableView_->reloadData();
}

void NewsTVC::loadView() {
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain);
    // The table is itself the root view, so toasts and request options that take view() get the
    // table.
    setView(tableView_);
}

void NewsTVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto me = sharedAs<NewsTVC>();
    tableView_->registerCellFactory(NewsCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<NewsCell>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    // A temporary class record, made only to ask the type question. For an unpaged type no footer
    // is added, so there is no pull for more.
    if (!NewsClass{"", newsType_, {}}.isUnpaged()) addFooterView();
}

// Shared by header and footer, which differ in position and in the method they call. It needs the
// table and a shared owner, so it cannot run before loadView or from the constructor.
std::shared_ptr<ui::RefreshControl> NewsTVC::makeControl(bool bottom, void (NewsTVC::*action)()) {
    auto control = std::make_shared<ui::RefreshControl>(bottom ? ui::RefreshControlPosition::Bottom
                                                               : ui::RefreshControlPosition::Top);
    std::weak_ptr<NewsTVC> weak = sharedAs<NewsTVC>();
    // The list owns the control, so the closure refers back weakly and does nothing once the list
    // is gone.
    control->addTarget(sharedAs<NewsTVC>(), [weak, action](ui::Control&) {
        if (auto list = weak.lock()) ((*list).*action)();
    }, ui::ControlEvents::ValueChanged);
    tableView_->addSubview(control);
    return control;
}

void NewsTVC::addFooterView() {
    // The test keeps repeated calls from stacking a second control on the table.
    if (!footer_) footer_ = makeControl(true, &NewsTVC::pullUp);
}

void NewsTVC::addHeaderView() {
    if (!header_) header_ = makeControl(false, &NewsTVC::pullDown);
}

void NewsTVC::pullUp() {
    if (paging_.isNull()) {
        // No request follows in this branch, so no reply would ever stop the spinner.
        if (footer_) footer_->endRefreshing();
        ui::Toast::show(HallPaging::kEndMessage, view());
        return;
    }
    requestData();
}

void NewsTVC::pullDown() {
    // Only the paging starts over here. The rows stay on screen until a usable reply comes, so a
    // failed refresh does not empty the list.
    paging_.reset();
    requestData();
}

void NewsTVC::requestData() {
    const int page = paging_.next();
    // Fixed when the request is sent and carried along with the page number, so the reply is
    // handled as the page it was asked for even if paging_ has changed since.
    const bool replaces = page == 1;
    HallFields fields;
    fields.set("type", newsType_).set("page", page).set("row", kPageSize);
    HallExchange::Options options;
    options.view = view();
    options.showIndicator = false;
    // A strong reference: the list stays alive until the completion has run, even if its page was
    // closed meanwhile.
    auto me = sharedAs<NewsTVC>();
    HallExchange::send(HallOperations::kNewsList, fields, kListAction, options,
                       [me, page, replaces](const HallOutcome& outcome) { me->loaded(page, replaces, outcome); });
}

void NewsTVC::loaded(int page, bool replaces, const HallOutcome& outcome) {
    // The spinners stop before the outcome is looked at, so a failed request ends them too.
    if (header_ && header_->isRefreshing()) header_->endRefreshing();
    if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
    // A page that is no list did not arrive: the next pull-up asks for it again.
    if (!outcome.succeeded() || !outcome.reply.data().isArray()) return;
    auto items = HallRecords::records(outcome.reply.data());
    // Page 1 replaces, later pages append: with 10 rows held, 10 more from page 2 make 20, while
    // 10 from page 1 leave 10.
    if (replaces) dataArray_.clear();
    paging_.arrived(page, items.size());
    for (auto& item : items) dataArray_.push_back(std::move(item));
    tableView_->reloadData();
}

int NewsTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataArray_.size()); }

ui::Float NewsTVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return NewsCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NewsTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    // The cast relies on the factory registered in viewDidLoad, which makes a NewsCell for this
    // identifier. All three labels are set below because a reused cell still shows its former row.
    auto cell = std::static_pointer_cast<NewsCell>(tableView.dequeueReusableCellWithIdentifier(NewsCell::kReuseIdentifier));
    const auto& item = dataArray_.at(static_cast<std::size_t>(indexPath.row));
    cell->titleLabel()->setText(HallRecords::text(item, "F_TITLE"));
    cell->originLabel()->setText(HallRecords::text(item, "FROM"));
    cell->dateLabel()->setText(HallRecords::text(item, "F_TIME"));
    return cell;
}

void NewsTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A row outside the current list opens nothing; it has already been deselected by then.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataArray_.size()) return;
    const auto& item = dataArray_[static_cast<std::size_t>(indexPath.row)];
    auto navigation = navigationController();
    if (!navigation) return;
    auto detail = std::make_shared<ZhengWuDetailVC>();
    detail->setStrTitle(newsTitle_);
    // The item's identifier goes both into the page address, next to the session's region, and to
    // the detail page as a value of its own.
    detail->setUrlStr(HallPageAddress::withRegion(HallRecords::text(item, "url"), HallSession::current().pos,
                                                  HallRecords::text(item, "F_GUID")));
    detail->setGuid(HallRecords::text(item, "F_GUID"));
    navigation->pushViewController(detail, true);
}
