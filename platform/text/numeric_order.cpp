/*
 * Walks two texts in step, taking digit runs as whole numbers and other characters as single
 * UTF-16 units. Both public functions convert from UTF-8 and use compareUnits; numericAwareLess
 * adds a tie-break.
 */
#include "platform/text/numeric_order.h"

#include <string>

#include "platform/text/utf16.h"

namespace platform {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Two runs of digits by value; no run can overflow, being compared as text.
int compareDigitRuns(std::u16string_view a, std::u16string_view b) {
    // Keeps the last digit, so "000" becomes "0" and equals "0".
    auto trim = [](std::u16string_view s) {
        while (s.size() > 1 && s.front() == u'0') s.remove_prefix(1);
        return s;
    };
    a = trim(a);
    b = trim(b);
    // Without leading zeros the longer run is the larger number: "2" against "10" is 1 digit
    // against 2, giving -1. Equal lengths compare digit by digit.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareUnits(std::u16string_view a, std::u16string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            if (int c = compareDigitRuns(a.substr(i, ei - i), b.substr(j, ej - j))) return c;
            // Each side skips its own run, as the lengths may differ: "k02" moves to 3, "k2" to 2.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

int compareNumericAware(std::string_view a, std::string_view b) {
    return compareUnits(utf8ToUtf16(a), utf8ToUtf16(b));
}

bool numericAwareLess(std::string_view a, std::string_view b) {
    const std::u16string ua = utf8ToUtf16(a), ub = utf8ToUtf16(b);
    if (int c = compareUnits(ua, ub)) return c < 0;
    return ua < ub;
}

}  // namespace platform
