#pragma once

#include <memory>

#include "platform/ui/geometry.h"

namespace ui {
class View;
}

// Moves a detail page's comment bar, animated over `duration`, so that its
// top stands at `top`, and the table above it to end there (the keyboard's
// coming and going moves both alike).
void animateCommentBar(std::shared_ptr<ui::View> bar, std::shared_ptr<ui::View> table, ui::Float top, double duration);
