#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/value/value.h"

// What a written consultation's state ("F_STATE", with "isdiscussion" for
// state "3") means to the screens: its text, its colour in the list,
// whether it can be deleted and whether it can still be rated.
namespace ConsultStates {

inline constexpr ui::Color kPlainColor = ui::Color::rgb(108, 108, 108);
inline constexpr ui::Color kUnratedColor = ui::Color::rgb(203, 190, 61);

// "1" → "已转办", "2" → "已回复", "4" → "申请转办".
const std::map<std::string, std::string>& stateArr();
// The state text of the record ("" for a code outside the table).
std::string text(const platform::Value& record);
ui::Color color(const platform::Value& record);
// States "2" and "3".
bool deletable(const platform::Value& record);
// State "3" not rated yet.
bool evaluable(const platform::Value& record);
bool rated(const platform::Value& record);
// "F_QTIME" up to its first space (whole without one).
std::string day(const platform::Value& record);

}  // namespace ConsultStates
