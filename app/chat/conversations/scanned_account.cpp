#include "app/chat/conversations/scanned_account.h"

#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"

namespace {

constexpr std::size_t kScannedAccountLength = 8;

}  // namespace

std::optional<std::string> scannedAccount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto parts = platform::split(text, "id=");
    if (parts.size() < 2 || platform::utf16Length(parts[1]) != kScannedAccountLength) return std::nullopt;
    return parts[1];
}
