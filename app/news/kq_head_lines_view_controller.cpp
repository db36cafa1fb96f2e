/*
 * Keeps a paged list of news records in a table. Both pull gestures end in requestDataFrom, which
 * takes a generation number from paging_, posts, and on a current, readable reply wraps the
 * records in frame models, stores them and reloads the table. arrayList_ stays empty of any value
 * until the first page arrives, and the table callbacks treat that as no rows. The refresh
 * controls are made in viewDidLoad, so no load may start before it.
 */
#include "app/news/kq_head_lines_view_controller.h"

#include "app/common/pull_refresh.h"
#include "app/news/headline_requests.h"
#include "app/news/kq_head_lines_details_view_controller.h"
#include "app/news/news_frame_model.h"
#include "app/news/news_model.h"
#include "app/news/xw_news_view.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/ui_manager.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"

KQ_HeadLinesViewController::KQ_HeadLinesViewController() = default;

void KQ_HeadLinesViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_HeadLinesViewController>();
    std::weak_ptr<KQ_HeadLinesViewController> weak = self;
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64));
        tableview_->setDelegate(self);
        tableview_->setDataSource(self);
        tableview_->setBackgroundColor(ui::Color::rgb(238, 238, 238));
        tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        view()->addSubview(tableview_);
    }
    // Despite its name, pageCount_ is the number of rows asked for per page, not a number of
    // pages.
    pageCount_ = HeadlineRequests::kPageSize;

    // Both controls must be stored before the refresh is triggered below, since pullDown hands
    // header_ to the request. The footer stays hidden until a reply tells whether more pages
    // follow.
    header_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Top, self, &KQ_HeadLinesViewController::pullDown);
    footer_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Bottom, self, &KQ_HeadLinesViewController::pullUp);
    footer_->setHidden(true);

    // The first page loads as the view loads.
    header_->triggerRefresh();
}

void KQ_HeadLinesViewController::pullDown() {
    isUp_ = false;
    requestDataFrom(1, pageCount_, header_);
}

void KQ_HeadLinesViewController::pullUp() {
    isUp_ = true;
    // paging_ gets the footer along with the question and may answer with no page, in which case
    // nothing is requested.
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

void KQ_HeadLinesViewController::requestDataFrom(int page, int number,
                                                 const std::shared_ptr<ui::RefreshControl>& refresh) {
    // The generation is taken before posting and travels with the reply, so the reply can be
    // matched against the latest load when it arrives.
    const std::uint64_t generation = paging_.begin(page);
    std::weak_ptr<KQ_HeadLinesViewController> weak = sharedAs<KQ_HeadLinesViewController>();
    std::weak_ptr<ui::RefreshControl> control = refresh;
    CityServer::post(HeadlineRequests::headlineList(page, number), [weak, control, generation, page](std::optional<std::string> body) {
        auto list = weak.lock();
        if (!list) return;
        // Ending the refresh comes before the checks below, so a superseded or unreadable reply
        // still stops the control that started it.
        if (auto c = control.lock()) c->endRefreshing();
        // A later pull-down replaces this load.
        if (!list->paging_.isLatest(generation)) return;
        auto reply = HeadlineRequests::readPage(body);
        if (!reply) return;
        // Reached only with a readable reply, so a failed load leaves both the page state and the
        // rows as they were.
        list->paging_.arrived(page, reply->totalPage);
        std::vector<std::shared_ptr<NewsFrameModel>> rows;
        for (auto& record : reply->records) {
            auto frame = std::make_shared<NewsFrameModel>();
            frame->setNewsModel(std::make_shared<NewsModel>(std::move(record)));
            rows.push_back(std::move(frame));
        }
        // Old rows are dropped only once their replacement is in hand, so they stay visible during
        // a refresh. The test uses the captured page, not isUp_, which another pull may have
        // changed meanwhile.
        if (page == 1 && list->arrayList_) list->arrayList_->clear();
        list->addRowData(std::move(rows));
        list->reloadSKListPage();
    });
}

// Appends to what is there: with ten rows held, the first row of the next page gets index 10. The
// first call creates the list, even for an empty page, so "loaded but empty" differs from "never
// loaded".
void KQ_HeadLinesViewController::addRowData(std::vector<std::shared_ptr<NewsFrameModel>> rows) {
    if (!arrayList_) {
        arrayList_.emplace();
        arrayList_->reserve(rows.size());
    }
    for (auto& row : rows) arrayList_->push_back(std::move(row));
}

void KQ_HeadLinesViewController::reloadSKListPage() {
    // Needs the page totals already recorded by paging_.arrived, otherwise the footer would
    // reflect the previous reply.
    footer_->setHidden(paging_.showsLastPage());
    tableview_->reloadData();
}

void KQ_HeadLinesViewController::doneWithView(const std::shared_ptr<ui::RefreshControl>& refresh) {
    tableview_->reloadData();
    if (refresh) refresh->endRefreshing();
}

int KQ_HeadLinesViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return arrayList_ ? static_cast<int>(arrayList_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> KQ_HeadLinesViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = XWNewsCell::cellWithTableView(table, kCellIdentifier);
    // A row outside the list gets the cell without a model set, instead of an invalid index.
    if (arrayList_ && path.row >= 0 && path.row < static_cast<int>(arrayList_->size()))
        cell->setFrameModel((*arrayList_)[path.row]);
    return cell;
}

ui::Float KQ_HeadLinesViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (!arrayList_ || path.row < 0 || path.row >= static_cast<int>(arrayList_->size())) return 0;
    return (*arrayList_)[path.row]->cellH();
}

ui::Float KQ_HeadLinesViewController::tableViewEstimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // Equals the height of a one-picture row; the exact height comes from the row's frame model.
    return 80;
}

void KQ_HeadLinesViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (!arrayList_ || path.row < 0 || path.row >= static_cast<int>(arrayList_->size())) return;
    auto detail = std::make_shared<KQ_HeadLinesDetailsViewController>();
    // The detail shares this record rather than copying it. It later swaps its own pointer and
    // doesn't write to the record, so the row here stays unchanged. The model is set before the
    // push because the detail reads the id as its view loads.
    detail->setNewsModel((*arrayList_)[path.row]->newsModel());
    auto manager = UIManager::sharedInstance();
    auto slide = manager ? manager->getMainSlideVC() : nullptr;
    // The main slide controller is preferred, and this controller's own navigation is the
    // fallback. With neither, the detail is simply released.
    if (slide) {
        slide->pushViewController(detail, true);
    } else if (auto navigation = navigationController()) {
        navigation->pushViewController(detail, true);
    }
}
