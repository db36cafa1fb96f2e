/*
 * Decides what a chat message permits or calls for, from its extension entries and a few facts
 * passed in, and builds the command and addresses that follow. The burn entry is read in one
 * place, and both the burn test and the menu rely on that reading. Links are admitted by scheme,
 * with the rest turned away.
 */
#include "app/chat/screen/chat_message_rules.h"

#include "app/hall/hall_dial.h"
#include "platform/messaging/message.h"
#include "platform/text/percent_escape.h"

namespace ChatMessageRules {

namespace {

bool startsWithScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

// An empty string counts as set and yields an empty value; the placeholder is for an unset one.
std::string queryValue(const std::optional<std::string>& value) {
    return value ? platform::escapeFormValue(*value) : std::string("(null)");
}

}  // namespace

// Three answers matter: menuItems treats none and false differently, while burns takes both as not
// burning. A real boolean or a number in the entry gives none, since only text is read.
std::optional<bool> burnAfterReading(const platform::Value& ext) {
    const platform::Value entry = ext[std::string(kBurnAfterReading)];
    if (!entry.isString() || entry.stringValue().empty()) return std::nullopt;
    return entry.boolValue();
}

bool burns(const platform::im::Message& message) {
    const platform::Value ext = message.ext();
    return ext.isObject() && ext.count() > 0 && burnAfterReading(ext).value_or(false);
}

bool shouldAckMessage(const platform::im::Message& message, bool read, const std::string& myAccount) {
    using platform::im::BodyKind;
    // These exclusions hold whatever the body is, so `read` can't override them.
    if (message.isGroup() || message.isReadAcked() || message.from() == myAccount) return false;
    auto body = message.firstBody();
    // A message without a body is not media and is acknowledged at once.
    const bool media = body && (body->kind() == BodyKind::Image || body->kind() == BodyKind::Video ||
                                body->kind() == BodyKind::Voice);
    return !media || read;
}

std::vector<MenuItem> menuItems(const platform::Value& ext, bool isSender, bool isText, long long ageSeconds,
                                long long withdrawAgeLimit) {
    // Only a message that carries the entry and does not burn gets a menu.
    const auto burn = burnAfterReading(ext);
    // Tests for none first, as reading an empty optional is undefined behaviour.
    if (!burn || *burn) return {};
    std::vector<MenuItem> items;
    if (isText) items.push_back(MenuItem::Copy);
    items.push_back(MenuItem::Forward);
    // The limit is exclusive: with 60, an age of 59 seconds still offers the recall and 60 does
    // not.
    if (isSender && ageSeconds < withdrawAgeLimit) items.push_back(MenuItem::Withdraw);
    items.push_back(MenuItem::Delete);
    return items;
}

const char* menuItemKey(MenuItem item) {
    switch (item) {
    case MenuItem::Copy: return "copy";
    case MenuItem::Forward: return "forward";
    case MenuItem::Withdraw: return "withdraw";
    case MenuItem::Delete: return "delete";
    }
    // Reached only by a value outside the enumeration, and keeps the result from ever being null.
    return "";
}

platform::Value withdrawCommand(const std::string& messageId, bool isChatGroup, const std::string& chatter,
                                const std::string& myAccount) {
    return platform::Value::object({{"command", std::string(kWithdraw)},
                                    {"messageId", messageId},
                                    {"uuid", isChatGroup ? chatter : myAccount}});
}

std::optional<std::string> openableLink(std::string_view url) {
    if (startsWithScheme(url, "http://") || startsWithScheme(url, "https://")) return std::string(url);
    if (startsWithScheme(url, "tel:")) {
        // Skips the four characters of "tel:"; the prefix is put back in lower case, however it
        // was written.
        const std::string number = HallDial::dialable(url.substr(4));
        if (number.empty()) return std::nullopt;
        return "tel:" + number;
    }
    return std::nullopt;
}

std::string evaluationAddress(std::string_view base, const std::string& chatter,
                              const std::optional<std::string>& fGuid, const std::optional<std::string>& fName,
                              const std::string& userAccount, long long regionId) {
    // `base` goes in unescaped and should carry no trailing slash, as the path starts with one.
    return std::string(base) + "/web/gov/evaluate.html?depUserAccount=" + platform::escapeFormValue(chatter) +
           "&fGuid=" + queryValue(fGuid) + "&fName=" + queryValue(fName) +
           "&userAccount=" + platform::escapeFormValue(userAccount) + "&regionId=" + std::to_string(regionId);
}

}  // namespace ChatMessageRules
