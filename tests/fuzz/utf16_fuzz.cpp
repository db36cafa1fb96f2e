// UTF-16 helpers: counting agrees with conversion, valid text goes there and
// back, substrings and offsets stay inside the text and yield valid UTF-8.
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

// Two leading bytes choose a UTF-16 location and length, and the rest is the text. The text is
// first sanitized to get a valid copy for the exact round trip, then both forms go through the
// slicing helpers, which must cope with raw invalid bytes too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Both stay within 0 to 39, so short texts are often indexed past their end.
    const std::size_t location = data[0] % 40, length = data[1] % 40;
    const std::string_view input = fuzz::text(data + 2, size - 2);
    const std::string clean = platform::sanitizeUtf8(input);
    FUZZ_CHECK(platform::isValidUtf8(clean));
    if (platform::isValidUtf8(input)) FUZZ_CHECK(clean == input);

    const std::u16string units = platform::utf8ToUtf16(clean);
    FUZZ_CHECK(platform::utf16Length(clean) == units.size());
    FUZZ_CHECK(platform::utf16ToUtf8(units) == clean);
    for (std::string_view text : {input, std::string_view(clean)}) {
        const std::string part = platform::utf16Substring(text, location, length);
        // Leaves room for each byte to become U+FFFD, which takes three bytes in UTF-8.
        FUZZ_CHECK(part.size() <= text.size() * 3 + 3);
        (void)platform::substringFromIndex(text, location);
        (void)platform::substringToIndex(text, length);
        (void)platform::characterAt(text, location);
        FUZZ_CHECK(platform::utf8OffsetOfUtf16Index(text, location) <= text.size() ||
                   platform::utf8OffsetOfUtf16Index(text, location) == platform::kNotFound);
    }
    // A cut may fall inside a surrogate pair: U+1F600 is two units, so location 1 splits it, and
    // the result must still be valid UTF-8.
    FUZZ_CHECK(platform::isValidUtf8(platform::utf16Substring(clean, location, length)));
    return 0;
}
