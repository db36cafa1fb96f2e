#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The recorder's XML texts: the messages the client sends and the one
// reader per reply shape. Replies are read as UTF-8 whatever their
// declaration says, with no network access, no DTD loading and no entity
// substitution; a reply carrying a document type is no reply.
namespace RecorderReplies {

// The device reply: "Status" of the root's direct child "svrname" ("" when
// either is missing or the text is no XML).
std::string deviceStatus(std::string_view xml);
// What the recorder check makes of a device reply: online only for a text
// without "error" whose status has the integer value 1.
bool deviceOnline(const std::optional<std::string>& text);

// The stream reply, elements without a common root: granted when the text
// of "LinkReturn" is exactly "SUCCESS".
bool streamGranted(const std::optional<std::string>& text);

}  // namespace RecorderReplies

namespace RecorderMessages {

inline constexpr std::string_view kAcknowledgement = "<TYPE>ImOK</TYPE>";

// A recorder name the messages can carry: not empty, printable ASCII only.
bool sendableName(std::string_view name);
// "server_port" as a port (1 to 65535, decimal digits only).
std::optional<int> port(std::string_view text);
// The channel number as sent: the decimal of the text's integer value.
std::string channelNumber(std::string_view text);

// The device query (ASCII), the name escaped as XML text; nullopt for a
// name that sendableName refuses.
std::optional<std::string> deviceQuery(std::string_view name);
// The stream request in GB18030; nullopt for a name sendableName refuses.
std::optional<std::vector<std::uint8_t>> streamRequest(std::string_view name, std::string_view channel);

}  // namespace RecorderMessages
