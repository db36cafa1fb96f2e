#pragma once

#include <string>
#include <string_view>

#include "platform/ui/attributed_string.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"

// How the hub writes a number inside its words: the whole text grey but the
// first occurrence of the number, which is orange ("未读12条").
namespace HubText {

inline constexpr ui::Color kTextColor = ui::Color::gray();
inline constexpr ui::Color kNumberColor = ui::Color::orange();
// The violation summary's words.
inline constexpr ui::Color kSummaryTextColor = ui::Color::rgb(117, 117, 117);

ui::AttributedString number(std::string_view prefix, std::string_view number, std::string_view suffix,
                            const ui::Font& font, const ui::Color& textColor = kTextColor);

}  // namespace HubText
