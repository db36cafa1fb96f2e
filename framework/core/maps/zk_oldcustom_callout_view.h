#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The framework's dark name bubble over a selected pin: a box of colour
// "313131" with corners of radius 6 over the bounds less a 10-point strip at
// the bottom, an arrow 20 wide and 10 high down from the middle of that
// strip, a shadow of the same colour, and the title in white bold 12-point
// text. Main thread only.
class ZKOldcustomCalloutView : public ui::View {
public:
    static constexpr const char* kBubbleHex = "313131";

    explicit ZKOldcustomCalloutView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // Goes to the label only (the label is fitted within 200 × 30 and framed
    // at (5, 0), 10 wider and 30 high); reading the title gives nothing.
    void setTitle(const std::optional<std::string>& title);
    std::optional<std::string> title() const { return std::nullopt; }

    // Kept but never drawn.
    ui::ImagePtr image;
    std::optional<std::string> subtitle;
    std::shared_ptr<ui::View> rightView;
    std::shared_ptr<ui::ImageView> portraitView;
    std::shared_ptr<ui::Label> subtitleLabel;
    std::shared_ptr<ui::Button> rightBtn;

    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
    void drawInContext(ui::Canvas& canvas) const;
    // The bubble's outline within the bounds.
    ui::Path getDrawPath() const;

    static ui::Color colorWithHexString(const std::string& hex);

private:
    void initSubViews();

    std::shared_ptr<ui::Label> titleLabel_;
};
