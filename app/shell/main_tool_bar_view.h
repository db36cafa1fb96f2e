#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/view.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// What the logged-in frame's tool bar tells its delegate. Every method is
// optional; didSelectButton is part of the protocol but the bar never calls
// it.
class MainToolBarDelegate {
public:
    virtual ~MainToolBarDelegate() = default;
    virtual void didSelectButton(ui::Button& /*button*/) {}
    virtual void didTapIndex() {}
    virtual void didTapLeft() {}
    virtual void didTapRight() {}
};

// The bar below the frame's pages: the personal hub (tag 100), the home page
// (101) and the city services (102), each a 50 × 50 picture button whose
// picture shows whether it is the selected entry. The entries' title labels
// follow the selection's colours but are not placed in the bar. Main thread
// only.
class MainToolBarView : public ui::View {
public:
    static constexpr int kLeftTag = 100;
    static constexpr int kIndexTag = 101;
    static constexpr int kRightTag = 102;
    static constexpr ui::Float kHeight = 50;
    static constexpr ui::Float kButtonSize = 50;
    // Distance of the outer buttons' centres from the bar's ends.
    static constexpr ui::Float kSideCentre = 40;
    static constexpr ui::Float kLabelWidth = 50;
    static constexpr ui::Float kLabelHeight = 20;
    static constexpr ui::Float kLabelFontSize = 10;

    static constexpr ui::Color kBackgroundColor = ui::Color::rgba(0.4, 0.412, 0.412);
    static constexpr ui::Color kSelectedTitleColor = ui::Color::rgba(0.102, 0.651, 0.553);
    static constexpr ui::Color kTitleColor = ui::Color::rgba(0.161, 0.165, 0.161);

    // Pictures of the entries, not selected and selected.
    static constexpr std::string_view kLeftImage = "meoff-button.png";
    static constexpr std::string_view kLeftSelectedImage = "meon-button.png";
    static constexpr std::string_view kIndexImage = "homeoff-button.png";
    static constexpr std::string_view kIndexSelectedImage = "home-button.png";
    static constexpr std::string_view kRightImage = "moreoff-button.png";
    static constexpr std::string_view kRightSelectedImage = "moreon-button.png";

    // Builds the entries and selects 101.
    explicit MainToolBarView(const ui::Rect& frame);
    ~MainToolBarView() override;

    std::shared_ptr<MainToolBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MainToolBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::Button>& indexButton() const { return indexButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<ui::Label>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }

    // Kept for the protocol's readers; setSelectedIndex does not write it.
    unsigned selectedIndex() const { return selectedIndex_; }
    // 100, 101 or 102: that entry shows its selected picture and the
    // selected title colour, the others their plain ones. Any other value
    // changes nothing.
    void setSelectedIndex(int index);

    // A tap on an entry: the tag is logged and the delegate hears the
    // entry's method.
    void didTapButton(ui::Button& button);

private:
    void initSubviews();
    void initNewSubViews();

    std::weak_ptr<MainToolBarDelegate> delegate_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> indexButton_;
    std::shared_ptr<ui::Button> rightButton_;
    std::shared_ptr<ui::Label> leftLabel_;
    std::shared_ptr<ui::Label> indexLabel_;
    std::shared_ptr<ui::Label> rightLabel_;
    unsigned selectedIndex_ = 0;
};
