/*
 * Shows a community's service phones in a table and dials the one whose button is tapped.
 * viewDidLoad builds the table and starts the first load; a pull repeats it through
 * requestDataFrom, whose reply fills arrayList_ and reloads the table. The data source methods
 * read only arrayList_, so every change to it must be followed by a reload. A tap travels from the
 * button up to its cell, from the cell to a row, and from the row to makeACall. The community
 * record has to be set before the view loads, since the first request reads it then.
 */
#include "app/notices/convenience/kq_conven_center_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_dial.h"
#include "app/notices/community_requests.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/url_request.h"
#include "platform/ui/web_view.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
// How far up from the button a row's cell is looked for.
constexpr int kAncestorsSearched = 5;

}  // namespace

KQ_ConvenCenterViewController::KQ_ConvenCenterViewController() = default;

void KQ_ConvenCenterViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_ConvenCenterViewController>();
    std::weak_ptr<KQ_ConvenCenterViewController> weak = self;
    setTitle("便民中心");
    // The handlers hold the screen weakly, so a control the screen owns does not keep the screen
    // alive in turn.
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    // Set before the first request and the pull handler, which both pass pageCount_ on.
    pageCount_ = 10;
    currentPage_ = 1;
    // Only the pull-down: the list has no further pages.
    header_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    header_->addTarget(self, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->requestDataFrom(1, screen->pageCount_, screen->header_);
    }, ui::ControlEvents::ValueChanged);
    tableview_->addSubview(header_);
    ui::ProgressHUD::show(std::string("加载中..."));
    header_->beginRefreshing();
    // The first load is requested explicitly here; beginRefreshing above is there to show the
    // spinner.
    requestDataFrom(1, pageCount_, header_);
}

void KQ_ConvenCenterViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The progress display is shared, not owned by this screen, so a load still running would
    // otherwise leave it up over the next screen.
    ui::ProgressHUD::dismiss();
}

void KQ_ConvenCenterViewController::requestDataFrom(int page, int, const std::shared_ptr<ui::RefreshControl>& refresh) {
    auto self = sharedAs<KQ_ConvenCenterViewController>();
    // Without a record the request still goes out, with an empty community id.
    const std::string community = cmodel_ ? cmodel_->community_id : std::string();
    CityServer::post(CommunityRequests::convenientService(community),
                     [self, refresh, page](std::optional<std::string> body) {
                         // Both indicators stop before the reply is read, so a failed load ends
                         // them too.
                         ui::ProgressHUD::dismiss();
                         if (refresh) refresh->endRefreshing();
                         auto reply = CommunityRequests::readServicePage(body);
                         if (!reply) return;
                         self->totalPage_ = reply->totalPage;
                         // Page 1 replaces the rows and any other page adds to them: with 3 rows
                         // held, 5 new ones give 5 for page 1 and 8 for page 2.
                         if (page == 1) self->arrayList_.clear();
                         self->addRowData(reply->services);
                         self->reloadSKListPage();
                     });
}

void KQ_ConvenCenterViewController::addRowData(const std::vector<ConvenientModel>& rows) {
    arrayList_.insert(arrayList_.end(), rows.begin(), rows.end());
}

void KQ_ConvenCenterViewController::reloadSKListPage() { tableview_->reloadData(); }

void KQ_ConvenCenterViewController::buttonClicked(ui::Button& button) {
    std::shared_ptr<ui::TableViewCell> cell;
    auto ancestor = button.superview();
    // Climbs from the button's parent and stops at the first table cell, after five ancestors, or
    // at the top of the view tree. The search does not depend on how deep the button sits within
    // that limit.
    for (int i = 0; ancestor && i < kAncestorsSearched && !cell; ++i) {
        cell = std::dynamic_pointer_cast<ui::TableViewCell>(ancestor);
        ancestor = ancestor->superview();
    }
    if (!cell) return;
    // The row is looked up at the moment of the tap because cells are reused: a row number stored
    // when the cell was made could belong to another entry by now.
    const auto path = tableview_->indexPathForCell(*cell);
    if (!path || path->row < 0 || path->row >= static_cast<int>(arrayList_.size())) return;
    makeACall(arrayList_[path->row].phone);
}

void KQ_ConvenCenterViewController::makeACall(const std::string& number) {
    const std::string digits = HallDial::dialable(number);
    // Blanks are dropped, so "12 34" loads "tel:1234"; a text that leaves nothing to dial stops
    // here.
    if (digits.empty()) return;
    // The web view is never added to the screen. Keeping it in a member lets the load outlive this
    // call and lets later calls reuse it.
    if (!phoneCallWebView_) phoneCallWebView_ = std::make_shared<ui::WebView>(ui::Rect::zero());
    phoneCallWebView_->loadRequest(ui::UrlRequest("tel:" + digits));
}

int KQ_ConvenCenterViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayList_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ConvenCenterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Labels, button and handler are made once per cell; a reused cell only gets new texts, found
    // again through the tags.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        auto image = ui::Image::named(kCallImage);
        const ui::Size size = image ? image->size() : ui::Size(30, 30);
        // On a screen 375 wide with a 30 by 30 image the labels are 325 wide and end at 330. The
        // button then runs from 335 to 365, leaving 10 at the right, and from 10 to 40 vertically,
        // centred in the row height of 50.
        const ui::Float width = ui::Screen::main().bounds().width() - 20 - size.width;
        auto name = std::make_shared<ui::Label>(ui::Rect(5, 5, width, 20));
        name->setTag(kNameTag);
        name->setFont(ui::Font::systemFont(15));
        name->setTextAlignment(ui::TextAlignment::Left);
        auto phone = std::make_shared<ui::Label>(ui::Rect(5, 25, width, 20));
        phone->setTag(kPhoneTag);
        phone->setFont(ui::Font::systemFont(13));
        phone->setTextAlignment(ui::TextAlignment::Left);
        auto call = ui::Button::buttonWithType(ui::ButtonType::Custom);
        call->setTag(kCallTag);
        call->setImage(image, ui::ControlState::Normal);
        call->setAccessibilityLabel(std::string("拨打"));
        call->setFrame({phone->frame().maxX() + 5, 25 - size.height / 2, size.width, size.height});
        std::weak_ptr<KQ_ConvenCenterViewController> weak = sharedAs<KQ_ConvenCenterViewController>();
        call->addTarget(sharedAs<KQ_ConvenCenterViewController>(), [weak](ui::Control& control) {
            auto screen = weak.lock();
            if (auto* button = dynamic_cast<ui::Button*>(&control); screen && button) screen->buttonClicked(*button);
        }, ui::ControlEvents::TouchUpInside);
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{name, phone, call})
            cell->contentView()->addSubview(v);
    }
    if (path.row < static_cast<int>(arrayList_.size())) {
        const ConvenientModel& entry = arrayList_[path.row];
        if (auto name = cell->contentView()->viewWithTagAs<ui::Label>(kNameTag)) name->setText(entry.cname);
        if (auto phone = cell->contentView()->viewWithTagAs<ui::Label>(kPhoneTag)) phone->setText(entry.phone);
    }
    return cell;
}

ui::Float KQ_ConvenCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void KQ_ConvenCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Tapping the row itself only clears the selection; calling is left to the button.
    table.deselectRow(path, true);
}
