// The chat's emoji conversion on received texts: turning codes into emoji
// and back never leaves an emoji of the table in the wire form, and a text
// without codes or table emoji comes through both ways unchanged.
#include <string>

#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    const std::string shown = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(text);
    const std::string wire = ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(shown);
    bool plain = true;
    for (const auto& pair : ConvertToCommonEmoticonsHelper::table()) {
        FUZZ_CHECK(wire.find(pair.emoji) == std::string::npos);
        plain = plain && text.find(pair.emoji) == std::string::npos && text.find(pair.code) == std::string::npos;
    }
    if (plain) FUZZ_CHECK(shown == text && wire == text);
    return 0;
}
