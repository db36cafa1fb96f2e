#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// Told which choice the user confirmed ("提交"); closing tells nothing.
class MenuViewControllerDelegate {
public:
    virtual ~MenuViewControllerDelegate() = default;
    virtual void menuViewControllerDidDone(int /*index*/) {}
};

// The slide-up choice menu of the ratings ("满意", "一般", "不满意"): a
// dimming layer and a white panel over the lower half of the owner's
// screen, one radio row per choice sharing the panel height less 110, the
// confirm button "提交" and a close cross. Never pushed or presented: its view
// goes over the owner's view. Rows are built once, so the last choice stays
// selected for the next show (the first show starts at 0). `visible` is true
// from the end of the show animation to the end of the hide animation.
// Main thread only.
class MenuViewController : public ui::ViewController {
public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr const char* kCommitTitle = "提交";
    static constexpr const char* kRadioImage = "radiobt";
    static constexpr const char* kRadioSelectedImage = "radiobt_pressed";
    static constexpr const char* kCloseImage = "close";
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    MenuViewController(std::weak_ptr<MenuViewControllerDelegate> delegate, std::vector<std::string> dotTitles);
    ~MenuViewController() override;

    std::shared_ptr<MenuViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MenuViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::string>& dotTitles() const { return dotTitles_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& dots() const { return dots_; }
    int curIndex() const { return curIndex_; }
    const std::shared_ptr<ui::View>& modalView() const { return modalView_; }
    const std::shared_ptr<ui::View>& menuView() const { return menuView_; }
    std::shared_ptr<ui::View> shrunkView() const { return shrunkView_.lock(); }
    bool isVisible() const { return visible_; }
    bool shrinksParentView() const { return shrinksParentView_; }
    void setShrinksParentView(bool shrinks) { shrinksParentView_ = shrinks; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The rows' buttons (tag = row) and the confirm button, once loaded.
    const std::vector<std::shared_ptr<ui::Button>>& rowButtons() const { return rowButtons_; }
    const std::shared_ptr<ui::Button>& commitButton() const { return commitButton_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

    void viewDidLoad() override;
    // Slides the menu up over the parent of `view` (the owner's root view).
    void showInView(const std::shared_ptr<ui::View>& view);
    void hide();
    void commitAction();
    void selectAction(const ui::Button& sender);
    void cancelAction();

private:
    std::weak_ptr<MenuViewControllerDelegate> delegate_;
    std::vector<std::string> dotTitles_;
    std::vector<std::shared_ptr<ui::ImageView>> dots_;
    int curIndex_ = 0;
    std::shared_ptr<ui::View> modalView_;
    std::shared_ptr<ui::View> menuView_;
    std::weak_ptr<ui::View> shrunkView_;
    bool visible_ = false;
    bool shrinksParentView_ = false;
    int tag_ = 0;
    std::vector<std::shared_ptr<ui::Button>> rowButtons_;
    std::shared_ptr<ui::Button> commitButton_;
    std::shared_ptr<ui::Button> closeButton_;
};
