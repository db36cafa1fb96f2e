#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

namespace ui {
class View;
}

// The light grey band over a lettered section of the contact lists:
// `width` by `height`, its title in a label 10 points in and 100 wide, in
// `font` when one is given (else the label's own).
std::shared_ptr<ui::View> makeSectionBand(const std::string& title, ui::Float width, ui::Float height,
                                          std::optional<ui::Font> font = std::nullopt);
