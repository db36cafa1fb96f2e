/*
 * Shows one web page with the screen itself as the view's delegate. The delegate is set before
 * loading so that no callback is missed, and cleared on destruction because webView() shares the
 * view, which may outlive the screen.
 */
#include "app/hall/hall_web_page.h"

#include "app/hall/hall_page_address.h"
#include "platform/ui/toast.h"

HallWebPage::~HallWebPage() {
    if (webView_) webView_->setDelegate({});
}

void HallWebPage::buildWebView(const ui::Rect& frame, const std::optional<std::string>& address) {
    webView_ = std::make_shared<ui::WebView>(frame);
    webView_->setScalesPageToFit(true);
    webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(sharedAs<HallWebPage>()));
    view()->addSubview(webView_);
    HallPageAddress::load(*webView_, address);
}

void HallWebPage::webViewDidFinishLoad(ui::WebView& webView) {
    webView.stringByEvaluatingJavaScriptFromString(HallPageAddress::kFitImagesScript);
}

void HallWebPage::webViewDidFailLoadWithError(ui::WebView&, const ui::WebError&) {
    ui::Toast::show(HallPageAddress::kLoadFailedMessage, view());
}
