#pragma once

#include <optional>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

// A bar filled from the left to `progress` (0…1).
class ProgressView : public View {
public:
    static constexpr Float kHeight = 2;

    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    explicit ProgressView(const Rect& frame);

    ProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(ProgressViewStyle style) { style_ = style; setNeedsDisplay(); }
    float progress() const { return progress_; }
    // Clamped to 0…1 (NaN counts as 0); animated or not, applied at once.
    void setProgress(float progress);
    void setProgress(float progress, bool animated);

    // Fill: the tint by default; track: light grey by default.
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> color) { progressTint_ = color; setNeedsDisplay(); }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> color) { trackTint_ = color; setNeedsDisplay(); }
    const ImagePtr& progressImage() const { return progressImage_; }
    void setProgressImage(ImagePtr image) { progressImage_ = std::move(image); setNeedsDisplay(); }
    const ImagePtr& trackImage() const { return trackImage_; }
    void setTrackImage(ImagePtr image) { trackImage_ = std::move(image); setNeedsDisplay(); }

    // The filled part in the bounds.
    Rect progressRect() const;

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    ProgressViewStyle style_;
    float progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
    ImagePtr progressImage_;
    ImagePtr trackImage_;
};

}  // namespace ui
