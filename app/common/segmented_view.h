#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/view.h"

// Told which tab the user chose; the first tab's initial choice is never
// reported, only changes.
class SegmentedViewDelegate {
public:
    virtual ~SegmentedViewDelegate() = default;
    virtual void titleButtonDidClick(int /*index*/) {}
};

// A row of equal title buttons (tabs) on a light grey strip, with teal
// separators between them; the chosen tab's title is teal, the others grey.
// Always 49 points high. Subview i is the button of title i.
class SegmentedView : public ui::View {
public:
    static constexpr ui::Float kHeight = 49;
    static constexpr ui::Color kBackgroundColor = ui::Color::rgb(230, 230, 230);
    static constexpr ui::Color kChosenColor = ui::Color::rgb(71, 201, 188);
    static constexpr ui::Color kOtherColor = ui::Color::rgb(108, 108, 108);
    static constexpr ui::Color kSeparatorColor = ui::Color::rgb(71, 201, 188);

    // Buttons titled from `data`, each frame width ÷ count wide; the frame's
    // height is replaced by 49.
    SegmentedView(const ui::Rect& frame, const std::vector<std::string>& data);
    static std::shared_ptr<SegmentedView> initWithFrame(const ui::Rect& frame, const std::vector<std::string>& data) {
        return std::make_shared<SegmentedView>(frame, data);
    }

    int curIndex() const { return curIndex_; }
    void setCurIndex(int index) { curIndex_ = index; }
    std::shared_ptr<SegmentedViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SegmentedViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The buttons' action: a tab other than the chosen one becomes the
    // chosen one and is reported.
    void titleButtonAction(ui::Button& button);

private:
    int curIndex_ = 0;
    std::weak_ptr<SegmentedViewDelegate> delegate_;
};
