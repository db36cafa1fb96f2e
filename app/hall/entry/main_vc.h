#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class WebView;
}
class MainViewItem;
struct HallOutcome;

// "政务厅", the older hall entry: a head row of four entries (news, the
// department directory, online affairs, affair tracking after the
// applicant check) over the page the hall server names
// ("wyzx/wyzx_consultPhoto"). The region button opens the region chooser and
// keeps its title while the screen lives; the next request already sends the
// new region. Main thread only.
class MainVC : public KQ_BaseViewController {
public:
    static constexpr const char* kTitle = "政务厅";
    static constexpr int kPageAction = 0;
    static constexpr int kConsultCheckAction = 1;
    static constexpr int kTrackingCheckAction = 2;
    static constexpr ui::Float kHeadHeight = 90;

    MainVC();
    ~MainVC() override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::vector<std::shared_ptr<MainViewItem>>& items() const { return items_; }
    const std::shared_ptr<MainViewItem>& but4() const { return but4_; }

    void viewDidLoad() override;
    // The entries' shared action, by the entry's tag (4: the consultation
    // check, which no entry of the row carries).
    void but1clk(int tag);
    void choseArea();
    void requestData();

private:
    void pageAddressed(const HallOutcome& outcome);
    void checked(const HallOutcome& outcome);

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::View> headView_;
    std::vector<std::shared_ptr<MainViewItem>> items_;
    std::shared_ptr<MainViewItem> but4_;
};
