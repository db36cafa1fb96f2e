/*
 * Checks a name byte by byte, so bytes of 0x80 and above, as in non-ASCII UTF-8, are refused.
 */
#include "app/common/plain_file_name.h"

bool isPlainFileName(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
