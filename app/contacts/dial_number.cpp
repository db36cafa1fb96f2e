/*
 * Copies the number character by character, dropping spaces and giving up at the first character
 * not allowed: "+86 10-1" becomes "+8610-1".
 */
#include "app/contacts/dial_number.h"

std::optional<std::string> dialableNumber(std::string_view number) {
    std::string out;
    bool digit = false;
    for (char c : number) {
        if (c == ' ') continue;
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '+' && c != '*' && c != '#' && c != '-') {
            return std::nullopt;
        }
        out.push_back(c);
    }
    if (!digit) return std::nullopt;
    return out;
}
