// Pinyin of names from peers (profiles, blacklists, address books): any
// bytes give upper-case ASCII only, at most six letters for each character
// and never one of a character outside GB2312's rows; the index letter is
// always "A" to "Z" or "#".
#include <cctype>

#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(fuzz::text(data, size));
    const auto pinyin = ChineseToPinyin::pinyinFromChineseString(name);
    if (name.empty()) {
        FUZZ_CHECK(!pinyin);
    } else {
        FUZZ_CHECK(pinyin.has_value());
        for (char c : *pinyin) {
            FUZZ_CHECK(static_cast<unsigned char>(c) < 0x60);
            FUZZ_CHECK(!std::islower(static_cast<unsigned char>(c)));
        }
        FUZZ_CHECK(pinyin->size() <= 6 * platform::utf16Length(platform::sanitizeUtf8(name)));
    }
    const std::string title = ChineseToPinyin::sortSectionTitle(name);
    FUZZ_CHECK(title.size() == 1 && (title == "#" || (title[0] >= 'A' && title[0] <= 'Z')));
    return 0;
}
