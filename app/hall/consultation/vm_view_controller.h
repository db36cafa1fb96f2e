#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class WebView;
}
struct HallOutcome;

// The photo-consultation page: the page the hall server names
// ("wyzx/wyzx_consultPhoto") under the module's name (a setting, the same
// text as its side-menu item). Main thread only.
class VmViewController : public KQ_BaseViewController {
public:
    static constexpr int kAddressAction = 0;

    VmViewController();
    ~VmViewController() override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;

private:
    void addressed(const HallOutcome& outcome);

    std::shared_ptr<ui::WebView> webView_;
};
