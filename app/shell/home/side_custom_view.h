#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {
class Button;
}

class SideCustomViewDelegate {
public:
    virtual ~SideCustomViewDelegate() = default;
    virtual void sideViewDidSelectItem(int /*tag*/) {}
};

// The side menu's panel: the twelve city services in two columns (tags 100
// to 111, the title under the picture) and a close arrow (tag 112) in the
// bottom-right corner. A tap hands the button's tag to the delegate, then
// to the item handler.
class SideCustomView : public ui::View {
public:
    static constexpr int kFirstTag = 100;
    static constexpr ui::Float kTitleFontSize = 12;
    static constexpr ui::Float kArrowSide = 50;
    static constexpr ui::Float kTitleGap = 8;  // between the titles of the two columns
    static constexpr const char* kArrowImage = "side_arrow";

    using ItemHandler = std::function<void(int tag)>;

    explicit SideCustomView(const ui::Rect& frame);

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    int numbers() const { return numbers_; }
    void setDelegate(std::weak_ptr<SideCustomViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Stores the count and the handler and lays the buttons out.
    void items(int count, ItemHandler completion);
    void layoutButtons();
    void buttonAction(int tag);

private:
    std::vector<std::string> titleArray_;
    std::vector<std::string> imageArray_;
    int numbers_ = 0;
    ItemHandler handler_;
    std::weak_ptr<SideCustomViewDelegate> delegate_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
