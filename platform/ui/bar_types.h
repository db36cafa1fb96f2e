#pragma once

#include "platform/ui/bitmask.h"

namespace ui {

// Looks shared by navigation bars, tool bars, tab bars and the status bar.

enum class BarStyle { Default, Black, BlackTranslucent = 2 };

// Which bar size an appearance value is for.
enum class BarMetrics { Default, Compact, DefaultPrompt, CompactPrompt, LandscapePhone = Compact };

// Where a bar sits: a bar at the top of the screen draws its background up
// under the status bar.
enum class BarPosition { Any, Bottom, Top, TopAttached };

enum class StatusBarStyle { Default, LightContent, BlackTranslucent = LightContent, BlackOpaque };
enum class StatusBarAnimation { None, Fade, Slide };

// Edges of a controller's view that may lie under bars.
enum class RectEdge : unsigned {
    None = 0,
    Top = 1 << 0,
    Left = 1 << 1,
    Bottom = 1 << 2,
    Right = 1 << 3,
    All = Top | Left | Bottom | Right,
};
UI_BITMASK_OPERATORS(RectEdge)

}  // namespace ui
