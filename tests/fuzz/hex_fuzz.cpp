// Hex: any bytes encoded read back as them; what decodes, encodes to the
// same text up to case.
#include <algorithm>
#include <cctype>

#include "platform/crypto/hex.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    if (auto decoded = platform::hexDecode(input)) {
        const std::string again = platform::hexEncode(*decoded);
        FUZZ_CHECK(again.size() == input.size());
        for (std::size_t i = 0; i < again.size(); ++i)
            FUZZ_CHECK(std::tolower(static_cast<unsigned char>(again[i])) ==
                       std::tolower(static_cast<unsigned char>(input[i])));
    }
    const auto back = platform::hexDecode(platform::hexEncode(std::span<const std::uint8_t>(data, size)));
    FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), data));
    return 0;
}
