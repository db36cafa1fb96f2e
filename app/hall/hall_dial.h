#pragma once

#include <string>
#include <string_view>

// Dialling a number the hall shows: the system is handed "telprompt:" and
// the number, so it asks before it calls. Whatever the text was, only the
// characters a dial pad has ([0-9+*#-]) are dialled; a text with none of
// them dials nothing.
namespace HallDial {

inline constexpr std::string_view kScheme = "telprompt:";
inline constexpr std::string_view kNoPhone = "无联系电话";

// The dial-pad characters of the text, in order.
std::string dialable(std::string_view number);
// A guide's contact text may list several numbers joined by "、": the first.
std::string firstListed(std::string_view text);
// A department's number: its first 12 UTF-16 units (a pair is never split),
// then every "-" removed.
std::string departmentNumber(std::string_view text);
// Opens "telprompt:" + dialable(number); false (nothing opened) when nothing
// dialable is left.
bool dial(std::string_view number);

}  // namespace HallDial
