#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class WebView;
}

// The real-name authentication page: HTML text (urlStr, set before the view
// loads) in a web view under the title "实名认证". The page loads with no
// base address, so its references reach no local file. The back button goes
// back in the page's history while it can, else it is the standard back.
// No screen opens it.
class RZWebVC : public KQ_BaseViewController {
public:
    RZWebVC();
    ~RZWebVC() override;

    const std::string& urlStr() const { return urlStr_; }
    void setUrlStr(std::string html) { urlStr_ = std::move(html); }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    // The back button.
    void goBack();

private:
    std::string urlStr_;
    std::shared_ptr<ui::WebView> webView_;
};
