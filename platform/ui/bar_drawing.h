#pragma once

#include <optional>

#include "platform/ui/bar_types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace ui {

// Drawing shared by the bars at the bottom of a screen (tab bar, toolbar).

// The bar's backdrop: its background image, else the style's colour (or the
// tint), made opaque unless the bar is translucent.
void drawBarBackground(Canvas& canvas, const Rect& bounds, const ImagePtr& image, BarStyle style,
                       const std::optional<Color>& tint, bool translucent);

// The bar's top edge: the shadow image just above the bar, else a hairline.
void drawBarTopEdge(Canvas& canvas, const Rect& bounds, const ImagePtr& shadow);

}  // namespace ui
