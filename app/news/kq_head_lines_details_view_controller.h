#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web_view.h"

class NewsModel;

// "赶集正文": one headline or market item, a header row (title, view count,
// time) and its body page in a web view as high as the page, which scrolls
// with the table. It fetches the item again with "headlineView" and loads
// the body page the reply names; the header keeps the caller's values until
// that page has loaded. The page's height is its script's
// "document.body.scrollHeight" when that is a finite number from 0 to
// kMaxPageHeight (larger ones are cut to it), else the web view's content
// height. Main thread.
class KQ_HeadLinesDetailsViewController : public KQ_BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ui::WebViewDelegate {
public:
    static constexpr int kWebViewTag = 778;
    static constexpr int kViewCountTag = 99;
    static constexpr int kViewCountIconTag = 88;
    static constexpr int kTitleTag = 100;
    static constexpr int kTimeTag = 200;
    static constexpr float kMaxPageHeight = 20000;

    KQ_HeadLinesDetailsViewController();
    ~KQ_HeadLinesDetailsViewController() override;

    const std::shared_ptr<NewsModel>& newsModel() const { return newsModel_; }
    void setNewsModel(std::shared_ptr<NewsModel> model);
    float webViewHeight() const { return webViewHeight_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    std::shared_ptr<ui::View> bottomBar() const { return bottomBar_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void requestDesc();
    void backTapped();

    // The page height a script answer gives, or none when it is no finite
    // number of 0 or more (cut to kMaxPageHeight).
    static std::optional<float> pageHeightFromScript(const std::string& answer);

    // --- Web view ---
    void webViewDidFinishLoad(ui::WebView& webView) override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;

private:
    void setUp();
    void fillHeader(ui::TableViewCell& cell);

    std::shared_ptr<NewsModel> newsModel_;
    // The record the header shows: the caller's until the page has loaded.
    std::shared_ptr<NewsModel> headerModel_;
    std::shared_ptr<ui::TableView> tableview_;
    std::weak_ptr<ui::View> bottomBar_;  // never set
    float webViewHeight_ = 0;
    std::shared_ptr<ui::WebView> webView_;
};
