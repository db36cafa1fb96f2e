#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/shell/kq_page_scroll_view.h"
#include "platform/ui/image_view.h"

// The first-run pages: three pictures to swipe through; a tap on the last
// one leads to the entry page. The page scroll view is the screen's view.
class KQ_NewFeatures : public KQ_BaseViewController, public KQ_PageScrollViewDelegate {
public:
    static constexpr int kPictureCount = 3;
    // Screens below this height take the pictures made for them.
    static constexpr ui::Float kTallScreenHeight = 568;

    KQ_NewFeatures();
    ~KQ_NewFeatures() override;

    // "启动页new4<n>.png" below kTallScreenHeight points, else
    // "启动页new<n>.png"; n counts from 1.
    static std::string pictureName(int number, ui::Float screenHeight);

    const std::vector<std::shared_ptr<ui::ImageView>>& pages() const { return pages_; }
    const std::shared_ptr<KQ_PageScrollView>& scrollView() const { return scrollView_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void KQ_PageScrollViewDidChangeCurrentPage(KQ_PageScrollView& pageScrollView, int currentPage) override;

private:
    std::vector<std::shared_ptr<ui::ImageView>> pages_;
    std::shared_ptr<KQ_PageScrollView> scrollView_;
};
