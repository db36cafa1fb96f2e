#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// "Lumetra", the second traffic home page: a top picture and nine feature
// buttons in three rows of three under the navigation controller's own bar.
// Its buttons have no actions; only the console opens it.
class ZKHomePageViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

    // Empty, attached to nothing.
    void firstBtnAction() {}
    void secondBtnAction() {}
    void threeBtnAction() {}
    void fourBtnAction() {}
    void fiveBtnAction() {}
    void sixBtnAction() {}
    void sevenBtnAction() {}
    void eightBtnAction() {}
    void nineBtnAction() {}

private:
    void createTopImageView();
    void updateTopImageViewFrame();
    void createFounctionBtn();
    std::shared_ptr<ui::Button> customBtnModel(const ui::Rect& frame, const std::string& icon, const std::string& title);

    float leftWidth_ = 0, topHeight_ = 0, centerVWidth_ = 0, centerHeight_ = 0;
    float topImageHeight_ = 0, btnWidth_ = 0, btnHeight_ = 0, naviBarHeight_ = 0, sh_ = 1;
    std::shared_ptr<ui::ImageView> topImageView_;
    std::vector<std::string> array_btnTitles_;
    std::vector<std::string> array_btnIcons_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
