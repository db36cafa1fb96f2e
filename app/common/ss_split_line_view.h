#pragma once

#include <mutex>
#include <optional>

#include "platform/ui/color.h"
#include "platform/ui/view.h"

// A two-tone line: the first colour with the second over its lower half
// (wider than high) or its right half (otherwise). Unset colours draw as
// black and RGB(56,56,56). The colours may be set from any thread.
class SSSplitLineView : public ui::View {
public:
    static constexpr ui::Color kDefaultFirstColor = ui::Color::rgb(0, 0, 0);
    static constexpr ui::Color kDefaultSecondColor = ui::Color::rgb(56, 56, 56);

    using ui::View::View;

    std::optional<ui::Color> firstColor() const;
    void setFirstColor(std::optional<ui::Color> color);
    std::optional<ui::Color> secondColor() const;
    void setSecondColor(std::optional<ui::Color> color);

    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    mutable std::mutex mutex_;
    std::optional<ui::Color> firstColor_;
    std::optional<ui::Color> secondColor_;
};
