/*
 * Shows a community's notices as a paged list and opens a notice's web page on a tap. Both pulls
 * go through requestDataFrom, which asks paging_ for a generation, posts the request and lets the
 * reply change the rows only if that generation is still the latest. An accepted reply updates
 * paging_, then arrayList_, then the table and the footer, in that order. The community record
 * should be set before the view loads, since viewDidLoad starts the first request.
 */
#include "app/notices/community_notices/kq_community_notice_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/pull_refresh.h"
#include "app/common/web_page_screens.h"
#include "app/notices/community_requests.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);

ui::Rect listFrame(ui::Float width) { return {0, 0, width, ui::Screen::main().bounds().height() - 64}; }

// The label is inset 5 on both sides: on a screen 320 wide it is 310 wide. The two labels of a
// cell start at 0 and 30 and are 30 high, so together they fill the row height of 60.
std::shared_ptr<ui::Label> cellLabel(int tag, ui::Float y, const ui::Font& font, const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect(5, y, ui::Screen::main().bounds().width() - 10, 30));
    label->setTag(tag);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Left);
    return label;
}

}  // namespace

KQ_CommunityNoticeViewController::KQ_CommunityNoticeViewController() = default;

void KQ_CommunityNoticeViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_CommunityNoticeViewController>();
    // The back button's action gets a weak pointer, so the action does not keep the screen alive.
    std::weak_ptr<KQ_CommunityNoticeViewController> weak = self;
    setTitle("小区通知");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    tableview_ = std::make_shared<ui::TableView>(listFrame(view()->bounds().width()), ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    // Set before the first pullDown, which sends it as the page size.
    pageCount_ = CommunityRequests::kNoticePageSize;
    paging_.currentPage = 1;

    header_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Top, self, &KQ_CommunityNoticeViewController::pullDown);
    footer_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Bottom, self, &KQ_CommunityNoticeViewController::pullUp);
    // Hidden until the first page has arrived and paging_ knows whether more follow;
    // reloadSKListPage then decides.
    footer_->setHidden(true);
    ui::ProgressHUD::show(std::string("加载中..."));
    header_->beginRefreshing();
    pullDown();
}

void KQ_CommunityNoticeViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The progress display is not a member of this screen, so it is taken down here; otherwise a
    // slow request would leave it up over the next screen until its reply came.
    ui::ProgressHUD::dismiss();
}

void KQ_CommunityNoticeViewController::pullDown() {
    isUp_ = false;
    requestDataFrom(1, pageCount_, header_);
}

void KQ_CommunityNoticeViewController::pullUp() {
    isUp_ = true;
    // When there is no next page nothing is sent, so the reply handler in requestDataFrom does not
    // run for this pull.
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

void KQ_CommunityNoticeViewController::requestDataFrom(int page, int number,
                                                       const std::shared_ptr<ui::RefreshControl>& refresh) {
    // Taken before the request goes out and carried by its handler. If page 3 is on its way when a
    // pull-down starts page 1, the reply for page 3 fails the isLatest test and its rows are not
    // mixed into the fresh list.
    const std::uint64_t generation = paging_.begin(page);
    auto self = sharedAs<KQ_CommunityNoticeViewController>();
    // Without a record the request still goes out, with an empty community id.
    const std::string community = cmodel_ ? cmodel_->community_id : std::string();
    CityServer::post(CommunityRequests::noticeList(community, page, number),
                     [self, refresh, generation, page](std::optional<std::string> body) {
                         // The progress display and the control that started this load are stopped
                         // before the tests below, so a dropped or failed reply does not leave
                         // them spinning.
                         ui::ProgressHUD::dismiss();
                         if (refresh) refresh->endRefreshing();
                         if (!self->paging_.isLatest(generation)) return;
                         auto reply = CommunityRequests::readNoticePage(body);
                         if (!reply) return;
                         // Must come before reloadSKListPage, which reads paging_ to show or hide
                         // the footer.
                         self->paging_.arrived(page, reply->totalPage);
                         // The old rows are cleared only once the new page 1 has been read, so
                         // they stay visible during a refresh and survive a failed one. Later
                         // pages are appended: 10 rows and a second page of 10 give 20.
                         if (page == 1) self->arrayList_.clear();
                         self->addRowData(reply->notices);
                         self->reloadSKListPage();
                     });
}

void KQ_CommunityNoticeViewController::addRowData(const std::vector<NoticeModel>& rows) {
    arrayList_.insert(arrayList_.end(), rows.begin(), rows.end());
}

void KQ_CommunityNoticeViewController::reloadSKListPage() {
    if (footer_) footer_->setHidden(paging_.showsLastPage());
    tableview_->reloadData();
}

std::optional<std::string> KQ_CommunityNoticeViewController::pageAddress(const NoticeModel& notice) {
    // An empty path opens the base itself.
    if (notice.htmlFlag.empty()) return CityServer::baseAddress();
    auto address = CityServer::fileAddress(notice.htmlFlag);
    if (!address) platform::logWarning("community notice " + notice.pkid + ": its page leaves the city server");
    return address;
}

// Each notice is a section with a single row, so path.section, not path.row, is the index into
// arrayList_ throughout this class.
int KQ_CommunityNoticeViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(arrayList_.size());
}

int KQ_CommunityNoticeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_CommunityNoticeViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->contentView()->addSubview(cellLabel(kSubjectTag, 0, ui::Font::boldSystemFont(17), ui::Color::black()));
        cell->contentView()->addSubview(cellLabel(kTimeTag, 30, ui::Font::systemFont(15), ui::Color::gray()));
    }
    if (path.section < static_cast<int>(arrayList_.size())) {
        const NoticeModel& notice = arrayList_[path.section];
        if (auto subject = cell->contentView()->viewWithTagAs<ui::Label>(kSubjectTag)) subject->setText(notice.subject);
        if (auto time = cell->contentView()->viewWithTagAs<ui::Label>(kTimeTag)) time->setText(notice.noticetime);
    }
    return cell;
}

ui::Float KQ_CommunityNoticeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}
ui::Float KQ_CommunityNoticeViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }
// The footer forms the gap between notices: one notice takes 0.1 + 60 + 10 = 70.1 in height.
ui::Float KQ_CommunityNoticeViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 10; }

void KQ_CommunityNoticeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.section >= static_cast<int>(arrayList_.size())) return;
    auto address = pageAddress(arrayList_[path.section]);
    // pageAddress has already logged the refusal, so the tap just ends without opening a page.
    if (!address) return;
    auto page = KQ_WebViewController::initWithAddress(*address);
    page->setTitle("通知详情");
    page->setWebtitle(std::string("通知详情"));  // kept when the page comes in
    page->setIsHideBottom(true);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
