/*
 * Shows one news record as a two-row table: native labels on top, a web view below. Loading the
 * view builds both views and then posts for the record again; the reply replaces newsModel_ and
 * starts the page load. When the page finishes, its height is measured, headerModel_ catches up
 * with newsModel_ and the table reloads. webViewHeight_ starts at 0, so the body row takes no
 * space until then.
 */
#include "app/news/kq_head_lines_details_view_controller.h"


#include "app/common/navigation_item_ex.h"
#include "app/news/headline_requests.h"
#include "app/news/news_model.h"
#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

// Table cells are reused, so fillHeader can run many times on one cell. Looking the view up by tag
// first keeps a second label from being stacked on the first. Tags must therefore differ within
// one parent.
template <class T>
std::shared_ptr<T> taggedIn(ui::View& parent, int tag) {
    if (auto found = parent.viewWithTagAs<T>(tag)) return found;
    auto made = std::make_shared<T>();
    made->setTag(tag);
    parent.addSubview(made);
    return made;
}

}  // namespace

KQ_HeadLinesDetailsViewController::KQ_HeadLinesDetailsViewController() = default;

KQ_HeadLinesDetailsViewController::~KQ_HeadLinesDetailsViewController() {
    // webView_ is null when the view was never loaded. The delegate is cleared before stop(), so
    // nothing that stopping sets off can call into a controller that is being destroyed.
    if (webView_) {
        webView_->setDelegate({});
        webView_->stop();
    }
}

// Both pointers share the caller's record at first; requestDesc later replaces only newsModel_.
// Call this before the view loads, because the request takes its pkid from here and setting a
// model starts no request by itself.
void KQ_HeadLinesDetailsViewController::setNewsModel(std::shared_ptr<NewsModel> model) {
    newsModel_ = model;
    headerModel_ = std::move(model);
}

void KQ_HeadLinesDetailsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // The back handler holds the controller weakly, since a strong capture in a button of its own
    // navigation item could keep it alive for good.
    std::weak_ptr<KQ_HeadLinesDetailsViewController> weak = sharedAs<KQ_HeadLinesDetailsViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto detail = weak.lock()) detail->backTapped();
    });
    setUp();
}

void KQ_HeadLinesDetailsViewController::setUp() {
    auto self = sharedAs<KQ_HeadLinesDetailsViewController>();
    setTitle("赶集正文");
    view()->setBackgroundColor(ui::Color::white());
    const ui::Float width = view()->bounds().width();
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, ui::Screen::main().bounds().height() - 64));
        tableview_->setDelegate(self);
        tableview_->setDataSource(self);
        tableview_->setSectionFooterHeight(0);
        tableview_->setShowsVerticalScrollIndicator(false);
        tableview_->setShowsHorizontalScrollIndicator(false);
        view()->addSubview(tableview_);
    }
    tableview_->setBackgroundColor(ui::Color::rgb(231, 231, 231));
    tableview_->setSeparatorColor(ui::Color::clear());
    // The table's second row hosts this view, so it has to exist before the table asks for its
    // cells. The 10-point height is only a start; webViewDidFinishLoad sets the real frame.
    if (!webView_) {
        webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 25, width, 10));
        webView_->setTag(kWebViewTag);
        webView_->setBackgroundColor(ui::Color::white());
        webView_->setDelegate(self);
        webView_->scrollView()->setShowsVerticalScrollIndicator(false);
        webView_->scrollView()->setShowsHorizontalScrollIndicator(false);
        // The web view is made as tall as its page, so the table does the scrolling; a second
        // scroller inside it would compete for the same drags.
        webView_->scrollView()->setScrollEnabled(false);
    }
    requestDesc();
}

void KQ_HeadLinesDetailsViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Pushed on the logged-in frame, which hides the bar for its own pages.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

void KQ_HeadLinesDetailsViewController::viewDidAppear(bool animated) {
    KQ_BaseViewController::viewDidAppear(animated);
    platform::logInfo("headline detail: screen height " + std::to_string(ui::Screen::main().bounds().height()) +
                      ", table height " + std::to_string(tableview_->frame().height()));
}

void KQ_HeadLinesDetailsViewController::backTapped() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_HeadLinesDetailsViewController::requestDesc() {
    // With no model or no pkid the request still goes out, with an empty id.
    const std::string pkid = newsModel_ ? newsModel_->pkid.value_or("") : std::string();
    std::weak_ptr<KQ_HeadLinesDetailsViewController> weak = sharedAs<KQ_HeadLinesDetailsViewController>();
    CityServer::post(HeadlineRequests::view(pkid), [weak](std::optional<std::string> body) {
        auto detail = weak.lock();
        if (!detail) return;
        // Without a readable record the handler stops here: the caller's record stays in place and
        // the body row keeps its height.
        auto record = HeadlineRequests::readRecord(body);
        if (!record) return;
        // Only newsModel_ changes here, and the table isn't reloaded. If the record gives no page
        // address, headerModel_ stays on the earlier record, because only a finished page load
        // moves it on.
        detail->newsModel_ = std::make_shared<NewsModel>(std::move(*record));
        // The header keeps the caller's values until the page has loaded.
        const auto address = HeadlineRequests::bodyPageAddress(*detail->newsModel_);
        if (!address) {
            platform::logInfo("headline detail: no body page to load");
            return;
        }
        detail->webView_->loadRequest(ui::UrlRequest(*address));
    });
}

std::optional<float> KQ_HeadLinesDetailsViewController::pageHeightFromScript(const std::string& answer) {
    return HeadlineRequests::pageHeight(answer, kMaxPageHeight);
}

void KQ_HeadLinesDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
    // The content height is the fallback and a usable script answer overrides it. With a content
    // height of 640, the answer "1500" gives 1500, "30000" is cut to 20000, and text that is no
    // number leaves 640.
    webViewHeight_ = static_cast<float>(webView.scrollView()->contentSize().height);
    if (auto scripted = pageHeightFromScript(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight")))
        webViewHeight_ = *scripted;
    // The frame, webViewHeight_ and headerModel_ must all be set before reloadData, which makes
    // the table ask again for the row height and the header cell.
    webView.setFrame({0, 0, view()->bounds().width(), webViewHeight_});
    headerModel_ = newsModel_;
    tableview_->reloadData();
    platform::logInfo("headline detail: page height " + std::to_string(webViewHeight_));
}

// --- Table ---

int KQ_HeadLinesDetailsViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int KQ_HeadLinesDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

ui::Float KQ_HeadLinesDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // The header's content ends at 45 points: title from 5 to 25, a gap of 5, then a time line of
    // 15. The row's 50 leaves 5 below it.
    return path.row == 0 ? 50 : webViewHeight_;
}

ui::Float KQ_HeadLinesDetailsViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }

// Lays the top line out from right to left, because the title's width depends on where the icon
// starts, and the icon's place on the count label. Missing fields are written as empty text, which
// also clears what a reused cell showed before.
void KQ_HeadLinesDetailsViewController::fillHeader(ui::TableViewCell& cell) {
    const ui::Float W = screenWidth();
    auto& content = *cell.contentView();
    // Stands in when there is no model. It is a named local so that the reference below stays
    // valid to the end of the method.
    const NewsModel empty;
    const NewsModel& record = headerModel_ ? *headerModel_ : empty;

    auto count = taggedIn<ui::Label>(content, kViewCountTag);
    count->setFrame({W - 50, 5, 40, 20});
    count->setFont(ui::Font::systemFont(15));
    count->setTextColor(ui::Color::lightGray());
    count->setText(record.headline_view_count.value_or(""));

    auto icon = taggedIn<ui::ImageView>(content, kViewCountIconTag);
    auto image = ui::Image::named("icon_over.png");
    icon->setImage(image);
    const ui::Size size = image ? image->size() : ui::Size{0, 0};
    // With W = 320 the count starts at 270. An icon 20 wide and 14 high then sits at x = 270 - 20
    // - 3 = 247, y = 12, which leaves the title 247 - 3 - 10 = 234 points. Without an image the
    // size is zero and the title gets 254.
    icon->setFrame({count->frame().minX() - size.width - 3, 5 + size.height / 2, size.width, size.height});

    auto title = taggedIn<ui::Label>(content, kTitleTag);
    // The title ends 3 points before the icon, so a long title never runs under it.
    title->setFrame({10, 5, std::max<ui::Float>(0, icon->frame().minX() - 3 - 10), 20});
    title->setFont(ui::Font::systemFont(16));
    title->setText(record.headline_title.value_or(""));

    auto time = taggedIn<ui::Label>(content, kTimeTag);
    time->setFrame({10, title->frame().maxY() + 5, W - 20, 15});
    time->setFont(ui::Font::systemFont(13));
    time->setTextColor(ui::Color::lightGray());
    time->setText(record.headline_modify_time.value_or(""));
}

std::shared_ptr<ui::TableViewCell> KQ_HeadLinesDetailsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Separate identifiers keep the two kinds of cell in separate reuse pools, so the web view
    // never ends up in a header cell.
    const std::string identifier = path.row == 0 ? "Cell" : "Cell1";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // The header is refilled on each request, as its record may have changed. The single web view
    // is added only when the cell doesn't hold it yet, so a reused body cell keeps the loaded
    // page.
    if (path.row == 0) {
        fillHeader(*cell);
    } else if (!cell->contentView()->viewWithTag(kWebViewTag)) {
        cell->contentView()->addSubview(webView_);
    }
    return cell;
}

void KQ_HeadLinesDetailsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& path) {
    table.deselectRow(path, false);
}
