#pragma once

#include <optional>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace ui {

// The drawing properties of a view beyond its colour and alpha: rounded
// corners, border, shadow, clipping and fixed contents. Every view owns one
// (View::layer()); the renderer reads it. masksToBounds is the same setting
// as the view's clipsToBounds.
class Layer {
public:
    Float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(Float radius) { cornerRadius_ = radius < 0 ? 0 : radius; }

    // Drawn inside the bounds, over the content and the subviews.
    Float borderWidth() const { return borderWidth_; }
    void setBorderWidth(Float width) { borderWidth_ = width < 0 ? 0 : width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }

    // A shadow shows when its opacity is above 0.
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& color) { shadowColor_ = color; }
    Float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(Float opacity) { shadowOpacity_ = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    Float shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(Float radius) { shadowRadius_ = radius < 0 ? 0 : radius; }
    // The shadow's outline; none: the bounds (rounded by cornerRadius).
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path) { shadowPath_ = std::move(path); }

    // Content and subviews are clipped to the (rounded) bounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    // Only what lies inside the mask (in the view's own coordinates, filled
    // with the non-zero rule, so overlapping rectangles add up) is drawn of
    // the view and its subviews; none: everything.
    const std::optional<Path>& mask() const { return mask_; }
    void setMask(std::optional<Path> mask) { mask_ = std::move(mask); }
    // A mask of rectangles.
    void setMaskRects(const std::vector<Rect>& rects) {
        Path path;
        for (const auto& rect : rects) path.addRect(rect);
        mask_ = std::move(path);
    }

    // A picture that fills the bounds under the view's own drawing.
    const ImagePtr& contents() const { return contents_; }
    void setContents(ImagePtr image) { contents_ = std::move(image); }

private:
    Float cornerRadius_ = 0;
    Float borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    Float shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    Float shadowRadius_ = 3;
    std::optional<Path> shadowPath_;
    std::optional<Path> mask_;
    bool masksToBounds_ = false;
    ImagePtr contents_;
};

}  // namespace ui
