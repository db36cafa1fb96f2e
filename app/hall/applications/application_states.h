#pragma once

#include <string_view>

// What the own-applications list makes of an application's state
// ("F_STATUS", a text "0" to "7"): whether it can be deleted (by the text;
// the colour of its text is MyApplyCell::statusColor) and the page a tap
// opens (by its whole-number value).
namespace ApplicationStates {

enum class RowAction { None, Materials, HandlingRecord, ReturnReason };

// "0", "1", "5" and "7".
bool deletable(std::string_view status);
RowAction rowAction(std::string_view status);

}  // namespace ApplicationStates
