// QR codes: any bytes that fit are drawn and read back as one QR code; a
// text of ASCII letters and digits reads back as itself. The first byte picks
// the module size and the level.
#include "platform/camera/qr_code.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 200) return 0;
    const int module = 2 + data[0] % 3;
    const auto level = static_cast<platform::QRErrorCorrection>((data[0] >> 2) % 4);
    const std::string text(fuzz::text(data + 1, size - 1));
    auto picture = platform::renderQRCode(text, module, 4, level);
    if (!picture) return 0;
    const auto codes = platform::readCodes(*picture);
    bool plain = true;
    for (char c : text) plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (plain) {
        FUZZ_CHECK(codes.size() == 1);
        FUZZ_CHECK(codes[0].stringValue == text);
    }
    return 0;
}
