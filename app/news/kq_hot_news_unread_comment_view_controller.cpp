#include "app/news/kq_hot_news_unread_comment_view_controller.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/common/pull_refresh.h"
#include "app/news/comment_cell.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_pictures.h"
#include "app/news/hot_news_requests.h"
#include "app/news/kq_hot_news_details_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"

namespace {

ui::Rect listFrame() {
    const ui::Rect screen = ui::Screen::main().bounds();
    return {0, 0, screen.width(), screen.height() - 64};
}

}  // namespace

KQ_HotNewsUnreadCommentViewController::KQ_HotNewsUnreadCommentViewController() = default;

void KQ_HotNewsUnreadCommentViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_HotNewsUnreadCommentViewController>();
    std::weak_ptr<KQ_HotNewsUnreadCommentViewController> weak = self;
    view()->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    setTitle("未读评论");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    paging_.currentPage = 1;
    pageCount_ = HotNewsRequests::kUnreadPageSize;
    tableView_ = std::make_shared<ui::TableView>(listFrame(), ui::TableViewStyle::Grouped);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    tableView_->registerClass<CommentCell>(kCellIdentifier);
    view()->addSubview(tableView_);
    requestDataFrom(0, pageCount_, nullptr);

    header_ = addPullRefresh(*tableView_, ui::RefreshControlPosition::Top, self, &KQ_HotNewsUnreadCommentViewController::pullDown);
    footer_ = addPullRefresh(*tableView_, ui::RefreshControlPosition::Bottom, self, &KQ_HotNewsUnreadCommentViewController::pullUp);
}

void KQ_HotNewsUnreadCommentViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (tableView_) tableView_->setFrame(listFrame());
}

void KQ_HotNewsUnreadCommentViewController::pullDown() { requestDataFrom(1, pageCount_, header_); }

void KQ_HotNewsUnreadCommentViewController::pullUp() {
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

void KQ_HotNewsUnreadCommentViewController::requestDataFrom(int from, int, const std::shared_ptr<ui::RefreshControl>& refresh) {
    request(from <= 1 ? 1 : from, from, refresh);
}

void KQ_HotNewsUnreadCommentViewController::request(int page, int from, const std::shared_ptr<ui::RefreshControl>& refresh) {
    const std::uint64_t generation = paging_.begin(page);
    std::weak_ptr<KQ_HotNewsUnreadCommentViewController> weak = sharedAs<KQ_HotNewsUnreadCommentViewController>();
    std::weak_ptr<ui::RefreshControl> control = refresh;
    CityServer::post(HotNewsRequests::unreadList(page), [weak, control, generation, page, from](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto c = control.lock()) c->endRefreshing();
        if (!screen->paging_.isLatest(generation)) return;
        auto reply = HotNewsRequests::readCommentPage(body);
        if (!reply) return;
        screen->paging_.arrived(page, reply->totalPage);
        if (from == 1 && screen->arrayList_) screen->arrayList_->clear();
        screen->addRowData(reply->comments);
        screen->reloadSKListPage();
    });
}

void KQ_HotNewsUnreadCommentViewController::addRowData(const std::vector<CommentModel>& rows) {
    if (!arrayList_) arrayList_.emplace();
    arrayList_->insert(arrayList_->end(), rows.begin(), rows.end());
}

void KQ_HotNewsUnreadCommentViewController::reloadSKListPage() {
    if (footer_) footer_->setHidden(paging_.showsLastPage());
    tableView_->reloadData();
}

int KQ_HotNewsUnreadCommentViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return arrayList_ ? static_cast<int>(arrayList_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> KQ_HotNewsUnreadCommentViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CommentCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier, path));
    if (!cell) cell = std::make_shared<CommentCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return cell;
    const CommentModel& comment = (*arrayList_)[path.row];
    HotNewsPictures::loadInto(*cell->avatar(), comment.extend3.value_or(""), nullptr);
    cell->nameLabel()->setText(comment.user_name.value_or(""));
    cell->contentLabel()->setText(comment.hot_news_comment_content.value_or(""));
    cell->timeLabel()->setText(comment.hot_news_comment_create_time.value_or(""));
    cell->governmentImage()->setHidden(!comment.isOfficial());
    return cell;
}

ui::Float KQ_HotNewsUnreadCommentViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_HotNewsUnreadCommentViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }
ui::Float KQ_HotNewsUnreadCommentViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

void KQ_HotNewsUnreadCommentViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return;
    auto post = std::make_shared<HotModel>();
    post->pkid = (*arrayList_)[path.row].hot_news_pkid;
    auto detail = std::make_shared<KQ_HotNewsDetailsViewController>();
    detail->setNewsModel(post);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
