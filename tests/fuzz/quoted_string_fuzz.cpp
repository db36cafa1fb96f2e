// The old quoted-string reader (escapes of a quoted text): what it reads is
// valid UTF-8.
#include "app/common/ns_string_ex.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto text = NSStringEx::replaceUnicode(fuzz::text(data, size))) FUZZ_CHECK(platform::isValidUtf8(*text));
    if (auto filtered = NSStringEx::filterSpecialChar(std::span<const std::uint8_t>(data, size)))
        FUZZ_CHECK(platform::isValidUtf8(fuzz::text(filtered->data(), filtered->size())));
    return 0;
}
