/*
 * Shows the past payments of one house as a paged table. Pull-down and pull-up both end in
 * requestDataFrom, which posts the history request, reads the reply with readFeePage and adds the
 * rows to arrayList_, from which the table draws its cells. The paging_ object decides which page
 * comes next and which replies are out of date. The house model has to be set before the view
 * loads, because viewDidLoad already asks for page 1.
 */
#include "app/wallet/fees/kq_consumption_records_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/pull_refresh.h"
#include "app/wallet/fees/community_fee_requests.h"
#include "app/wallet/wallet_style.h"
#include "platform/text/text_utils.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                    const ui::Color& colour, ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

void KQ_ConsumptionRecordsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_ConsumptionRecordsViewController>();
    // The back button's block holds the screen weakly, so a stored block does not keep the screen
    // alive and does nothing once it is gone.
    std::weak_ptr<KQ_ConsumptionRecordsViewController> weak = self;
    setTitle("缴费记录");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(WalletStyle::kBackground);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    pageCount_ = CommunityFeeRequests::kHistoryPageSize;
    paging_.currentPage = 1;
    // Both refresh controls have to exist before the first load: pullDown passes header_ on to be
    // stopped, and the reload shows or hides footer_.
    header_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Top, self,
                             &KQ_ConsumptionRecordsViewController::pullDown);
    footer_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Bottom, self,
                             &KQ_ConsumptionRecordsViewController::pullUp);
    // The spinner is started by hand for the first load, and the explicit pullDown call after it
    // sends the request.
    header_->beginRefreshing();
    pullDown();
}

void KQ_ConsumptionRecordsViewController::pullDown() { requestDataFrom(1, pageCount_, header_); }

// When paging_ gives no next page, no request is sent. It is handed the footer so that it can act
// on that control itself.
void KQ_ConsumptionRecordsViewController::pullUp() {
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

// The row count argument is ignored, because the history form always asks for kHistoryPageSize
// rows.
void KQ_ConsumptionRecordsViewController::requestDataFrom(int page, int /*number*/,
                                                          const std::shared_ptr<ui::RefreshControl>& refresh) {
    // The generation is taken before the request leaves, so the reply can be matched with the load
    // that asked for it.
    const std::uint64_t generation = paging_.begin(page);
    auto self = sharedAs<KQ_ConsumptionRecordsViewController>();
    const std::string house = cmodel_ ? cmodel_->community_house_id : std::string();
    // The block holds the screen strongly, which keeps it alive until the reply has been handled.
    CityServer::post(CommunityFeeRequests::history(house, page),
                     [self, refresh, generation, page](std::optional<std::string> body) {
                         // Stopped ahead of all the early exits, so that a failed or outdated load
                         // does not leave its spinner turning.
                         if (refresh) refresh->endRefreshing();
                         if (!body) return;
                         ui::ProgressHUD::dismiss();
                         if (!self->paging_.isLatest(generation)) return;
                         const auto reply = CommunityFeeRequests::readFeePage(body);
                         if (!reply) return;
                         self->paging_.arrived(page, reply->totalPage);
                         // The old rows go only once a usable page 1 is in hand, so they stay on
                         // show during a refresh and after a failed one. Later pages are appended:
                         // 10 rows plus a page of 3 make 13.
                         if (page == 1) self->arrayList_.clear();
                         self->addRowData(reply->fees);
                         self->reloadSKListPage();
                     });
}

void KQ_ConsumptionRecordsViewController::addRowData(const std::vector<PayTodoModel>& rows) {
    arrayList_.insert(arrayList_.end(), rows.begin(), rows.end());
}

void KQ_ConsumptionRecordsViewController::reloadSKListPage() {
    // Depends on the page counts that arrived() has just stored, so the reload has to come after
    // it.
    if (footer_) footer_->setHidden(paging_.showsLastPage());
    // The footer is replaced on each reload, so the empty-list view disappears as soon as there
    // are rows.
    tableview_->setTableFooterView(arrayList_.empty() ? noneDataView() : std::make_shared<ui::View>());
    tableview_->reloadData();
}

const std::shared_ptr<ui::View>& KQ_ConsumptionRecordsViewController::noneDataView() {
    // Built once and kept; its width is therefore the screen width at first use.
    if (noneDataView_) return noneDataView_;
    const ui::Float width = ui::Screen::main().bounds().width();
    noneDataView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 240));
    noneDataView_->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 20, width, 80));
    picture->setImage(ui::Image::named(kNoneDataImage));
    picture->setContentMode(ui::ContentMode::Center);
    noneDataView_->addSubview(picture);
    noneDataView_->addSubview(rowLabel(ui::Rect(0, 120, width, 20), "", ui::Font::systemFont(14),
                                       ui::Color::withWhite(0.365), ui::TextAlignment::Center));
    noneDataView_->addSubview(rowLabel(ui::Rect(0, 150, width, 20), kNoneDataText, ui::Font::systemFont(14),
                                       ui::Color::rgba(0.545, 0.553, 0.549), ui::TextAlignment::Center));
    return noneDataView_;
}

int KQ_ConsumptionRecordsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayList_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ConsumptionRecordsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "payment");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A row outside the list gets a blank cell instead of an out-of-range read.
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size())) return cell;
    const PayTodoModel& paid = arrayList_[static_cast<std::size_t>(path.row)];
    // Leaves 10 points on the left and an 80-point right column. On a screen 375 wide this is 285,
    // so the right column starts at 295 and ends at 375.
    const ui::Float width = ui::Screen::main().bounds().width() - 90;
    const auto font = ui::Font::systemFont(14);
    auto& content = *cell->contentView();
    content.addSubview(rowLabel(ui::Rect(10, 10, width, 20),
                                platform::formatWithObjects("%@的%@", {paid.payment_title, paid.payment_type_name}),
                                ui::Font::boldSystemFont(14), ui::Color::black(), ui::TextAlignment::Left));
    // The minus sign is only put before the amount's text: "12.50" shows as "-12.50".
    content.addSubview(rowLabel(ui::Rect(10 + width, 10, 80, 20), platform::formatWithObjects("-%@", {paid.payment_tx_amt}),
                                font, ui::Color::red(), ui::TextAlignment::Right));
    content.addSubview(rowLabel(ui::Rect(10, 30, width, 20), paid.payment_pay_time, font, ui::Color::gray(),
                                ui::TextAlignment::Left));
    // There are two outcomes only; whatever succeeded() does not accept is shown as failed.
    content.addSubview(rowLabel(ui::Rect(10 + width, 30, 80, 20), paid.succeeded() ? "交易成功" : "交易失败", font,
                                ui::Color::gray(), ui::TextAlignment::Right));
    return cell;
}

ui::Float KQ_ConsumptionRecordsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void KQ_ConsumptionRecordsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& path) {
    // Rows lead nowhere, so a tap only drops the highlight.
    table.deselectRow(path, true);
}
