#pragma once

#include <optional>
#include <string>
#include <string_view>

// Upper-case pinyin of names, for the index sections of contact lists.
class ChineseToPinyin {
public:
    // The syllables of the text run together: ASCII as it stands, with the
    // bytes 0x60 to 0x7F lowered by 0x20 (a to z become A to Z), each GB2312
    // Chinese character as its syllable; every other character adds
    // nothing. Nothing for an absent or empty text. Ill-formed UTF-8 bytes
    // count as characters that add nothing.
    static std::optional<std::string> pinyinFromChineseString(const std::optional<std::string>& text);

    // The index letter of a text: its first letter A to Z (upper-cased), the
    // pinyin initial of a first character U+4E00 to U+9FA5 (沈 as "C"), else
    // "#".
    static std::string sortSectionTitle(const std::optional<std::string>& text);
};
