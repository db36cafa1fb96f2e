// Base64, strict and lenient: encoding any bytes reads back as them; what the
// strict reader accepts, the lenient one reads the same.
#include "app/common/xbase64.h"
#include "platform/crypto/base64.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const auto strict = platform::base64Decode(input);
    const auto lenient = platform::base64DecodeLenient(input);
    if (strict) FUZZ_CHECK(lenient && *lenient == *strict);

    const std::string encoded = platform::base64Encode(std::span<const std::uint8_t>(data, size));
    const auto decoded = platform::base64Decode(encoded);
    FUZZ_CHECK(decoded && decoded->size() == size && std::equal(decoded->begin(), decoded->end(), data));
    // The category's reader skips what is not in the alphabet: the encoding
    // of any bytes, with line breaks put in, still reads back as them.
    std::string wrapped = XBase64::base64EncodedString(std::span<const std::uint8_t>(data, size));
    for (std::size_t at = 76; at < wrapped.size(); at += 78) wrapped.insert(at, "\r\n");
    const platform::Bytes category = XBase64::dataFromBase64String(wrapped);
    FUZZ_CHECK(category.size() == size && std::equal(category.begin(), category.end(), data));
    (void)XBase64::dataFromBase64String(input);
    return 0;
}
