#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace platform::im {
class Message;
}

// The rules the chat screens build on the messages' extension entries: read
// acknowledgements, burn after reading, the long-press menu and the recall
// command; and where a tapped link or the evaluation page leads. Pure
// functions, so each rule is tested apart from the screen.
namespace ChatMessageRules {

inline constexpr std::string_view kBurnAfterReading = "BurnAfterReading";
inline constexpr std::string_view kWithdraw = "withdraw";
// How long after reading a burning message goes, on both sides.
inline constexpr double kBurnDelaySeconds = 10;
// A sender may recall a message younger than this (whole seconds).
inline constexpr long long kWithdrawAgeLimit = 60;

// "BurnAfterReading" as the rules read it: none when the entry is missing or
// not a text of at least one character; else the text's boolean value.
std::optional<bool> burnAfterReading(const platform::Value& ext);
// The message burns: its extension has entries and "BurnAfterReading" is
// present and true.
bool burns(const platform::im::Message& message);

// Whether a read acknowledgement is due: never in a group, never twice,
// never for one's own message; pictures, videos and voice only when opened
// (`read`), every other kind at once.
bool shouldAckMessage(const platform::im::Message& message, bool read, const std::string& myAccount);

enum class MenuItem { Copy, Forward, Withdraw, Delete };
// The items of the long-press menu, in order; none when no menu is due
// (no "BurnAfterReading", or one that burns). `ageSeconds` is now minus the
// message time, in whole seconds; a sender may recall below `withdrawAgeLimit`.
std::vector<MenuItem> menuItems(const platform::Value& ext, bool isSender, bool isText, long long ageSeconds,
                                long long withdrawAgeLimit = kWithdrawAgeLimit);
// The localisation key of an item's title.
const char* menuItemKey(MenuItem item);

// The recall command's extension: {"command": "withdraw", "messageId", "uuid"}
// with "uuid" the group id in a group chat, else the sender's own account.
platform::Value withdrawCommand(const std::string& messageId, bool isChatGroup, const std::string& chatter,
                                const std::string& myAccount);

// The address a received text's link may open: http and https as they are,
// "tel:" with its number reduced to the dial-pad characters [0-9+*#-] (none
// left: nothing); every other scheme ("javascript:", "file:", custom ones)
// nothing.
std::optional<std::string> openableLink(std::string_view url);

// The evaluation page of a city-assistant or department chat on the second
// web server: each value escaped once as a query value, an unset one
// written "(null)".
std::string evaluationAddress(std::string_view base, const std::string& chatter,
                              const std::optional<std::string>& fGuid, const std::optional<std::string>& fName,
                              const std::string& userAccount, long long regionId);

}  // namespace ChatMessageRules
