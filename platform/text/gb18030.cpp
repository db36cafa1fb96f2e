#include "platform/text/gb18030.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

#include "platform/text/utf16.h"

namespace platform {
namespace {

// ICU counts in int32_t; the buffers below are up to four times the input.
constexpr size_t kMaxInput = 0x1FFFFFFF / 4;

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first invalid or unmappable sequence.
Converter openStrict() {
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open("GB18030", &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return conv;
}

}  // namespace

std::optional<std::string> utf8FromGB18030(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > kMaxInput) return std::nullopt;
    Converter conv = openStrict();
    if (!conv) return std::nullopt;
    // GB18030 never takes fewer bytes than UTF-16 units, so this is enough.
    std::u16string units(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(conv.get(), units.data(), static_cast<int32_t>(units.size()),
                      reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    units.resize(static_cast<size_t>(length));
    return utf16ToUtf8(units);
}

std::optional<std::vector<std::uint8_t>> gb18030FromUtf8(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    if (text.empty()) return std::vector<std::uint8_t>();
    if (text.size() > kMaxInput) return std::nullopt;
    Converter conv = openStrict();
    if (!conv) return std::nullopt;
    const std::u16string units = utf8ToUtf16(text);
    // At most four bytes for each UTF-16 unit.
    std::vector<std::uint8_t> out(units.size() * 4 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(conv.get(), reinterpret_cast<char*>(out.data()),
                                           static_cast<int32_t>(out.size()), units.data(),
                                           static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace platform
