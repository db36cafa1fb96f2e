#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/web_view.h"

// A hall screen that shows one web page (an article, a common question,
// the smart answer): pages scaled to fit, every picture made as wide as
// the page once loaded, "哎呀，网页加载错误了..." when a load fails. Only an
// http or https address is loaded. Main thread only.
class HallWebPage : public KQ_BaseViewController, public ui::WebViewDelegate {
public:
    ~HallWebPage() override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

protected:
    // Builds the page view at the frame and loads the address.
    void buildWebView(const ui::Rect& frame, const std::optional<std::string>& address);

private:
    std::shared_ptr<ui::WebView> webView_;
};
