/*
 * Checks an account name byte by byte against a fixed ASCII set, so a name holding any UTF-8
 * multi-byte character is refused.
 */
#include "platform/messaging/account_name.h"

namespace platform::im {

bool isValidAccountName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAccountNameLength || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform::im
