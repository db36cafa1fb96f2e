#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class WebView;
}

// "Vimbo公告": the operator's announcements, the web server's page loaded
// once when the view loads (a return to the screen does not load it again).
class KQ_VMNoticeViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kPagePath = "/web/vmgg/vmgg.html";

    KQ_VMNoticeViewController();

    // The web server's base followed by kPagePath.
    static std::string pageAddress();
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;

private:
    void initView();

    std::shared_ptr<ui::WebView> webView_;
};
