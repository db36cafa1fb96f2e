#include "app/contacts/pinyin/chinese_to_pinyin.h"

#include <cctype>
#include <cstdint>

#include "app/contacts/pinyin/pinyin_table.h"
#include "platform/text/gb18030.h"
#include "platform/text/utf16.h"

std::optional<std::string> ChineseToPinyin::pinyinFromChineseString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    auto bytes = platform::gb18030FromUtf8(platform::sanitizeUtf8(*text));
    std::string result;
    if (!bytes) return result;
    const auto& b = *bytes;
    // Walk GB18030 characters: one byte below 0x80; a lead byte followed by a
    // digit byte opens a four-byte sequence; any other lead, two bytes. Only
    // two-byte characters of GB2312's rows (both bytes 0xA1 or more) carry a
    // syllable; the others add nothing, none of their bytes included.
    for (size_t i = 0; i < b.size();) {
        const std::uint8_t lead = b[i];
        if (lead < 0x80) {
            result.push_back(static_cast<char>(lead >= 0x60 ? lead - 0x20 : lead));
            ++i;
            continue;
        }
        if (i + 1 >= b.size()) break;
        const std::uint8_t second = b[i + 1];
        if (second >= 0x30 && second <= 0x39) {
            i += 4;
            continue;
        }
        if (lead >= 0xA1 && second >= 0xA1) result += hanziSyllableForGbCode((lead - 160) * 100 + (second - 160));
        i += 2;
    }
    return result;
}

std::string ChineseToPinyin::sortSectionTitle(const std::optional<std::string>& text) {
    if (!text || text->empty()) return "#";
    const char16_t first = platform::characterAt(*text, 0);
    if ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z'))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first))));
    // 沈 is indexed under its other reading here, chen.
    const char letter = first == u'\u6C88' ? 'c' : hanziInitialLetter(first);
    return std::string(1, letter == '#' ? '#' : static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}
