#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/color.h"

// What the own-applications list makes of an application's state
// ("F_STATUS", a text "0" to "7"): whether it can be deleted and the colour
// of its state text (both by the text), and the page a tap opens (by its
// whole-number value).
namespace ApplicationStates {

enum class RowAction { None, Materials, HandlingRecord, ReturnReason };

// "0", "1", "5" and "7".
bool deletable(std::string_view status);
// None: the label's default colour.
std::optional<ui::Color> colour(std::string_view status);
RowAction rowAction(std::string_view status);

}  // namespace ApplicationStates
