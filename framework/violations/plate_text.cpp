/*
 * Brings typed plates and vehicle numbers to one normal form, then tests, splits and turns them
 * into store keys. The tests know only upper-case ASCII letters, digits and a fixed province list,
 * so text has to pass through normalised first: "浙a12345" is no plate until it has become
 * "浙A12345". The plate and prefix functions share one step, measuring the province character in
 * bytes and reading the city letter right after it. The functions keep no state apart from a
 * once-flag for the log setup.
 */
#include "framework/violations/plate_text.h"

#include <array>
#include <mutex>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "platform/log/redactor.h"

namespace zk::plate {

namespace {

constexpr std::array<std::string_view, 31> kProvinces{
    "京", "津", "沪", "渝", "冀", "豫", "云", "辽", "黑", "湘", "皖", "鲁", "新", "苏", "浙", "赣",
    "鄂", "桂", "甘", "晋", "蒙", "陕", "吉", "闽", "贵", "粤", "青", "藏", "川", "宁", "琼"};

bool isAsciiLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The province character a text opens with, and the bytes it takes.
std::size_t provinceLength(std::string_view text) {
    // Each entry is three bytes in UTF-8, so none can be the start of another and the list's order
    // doesn't matter. A text shorter than an entry just compares unequal.
    for (auto province : kProvinces)
        if (text.substr(0, province.size()) == province) return province.size();
    return 0;
}

}  // namespace

namespace {

// One round: NFKC, blanks dropped, ASCII letters upper-cased.
icu::UnicodeString normalRound(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString normal = U_SUCCESS(status) ? nfkc->normalize(text, status) : text;
    // If ICU fails, the text goes on unfolded, but blanks are still dropped and letters
    // upper-cased below.
    if (U_FAILURE(status)) normal = text;
    icu::UnicodeString kept;
    for (int32_t at = 0; at < normal.length();) {
        const UChar32 c = normal.char32At(at);
        // Steps by one or two UTF-16 units, so a surrogate pair is read as one character.
        at += U16_LENGTH(c);
        // U+200B and U+FEFF are not white space in Unicode, so they are named here.
        if (u_isUWhiteSpace(c) || u_isspace(c) || c == 0x200B || c == 0xFEFF) continue;
        kept.append(c >= 'a' && c <= 'z' ? static_cast<UChar32>(c - 'a' + 'A') : c);
    }
    return kept;
}

}  // namespace

std::string normalised(std::string_view typed) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(typed.data(), static_cast<int32_t>(typed.size())));
    // A dropped blank can bring a mark next to a letter it composes with, so
    // the rounds go on until nothing changes (two do in practice).
    for (int round = 0; round < 4; ++round) {
        icu::UnicodeString next = normalRound(text);
        if (next == text) break;
        text = std::move(next);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isPrefix(std::string_view text) {
    const std::size_t province = provinceLength(text);
    return province != 0 && text.size() == province + 1 && isAsciiLetter(text[province]);
}

std::optional<Prefix> prefixOf(std::string_view text) {
    const std::size_t province = provinceLength(text);
    if (province == 0 || text.size() <= province || !isAsciiLetter(text[province])) return std::nullopt;
    return Prefix{std::string(text.substr(0, province)), std::string(1, text[province])};
}

bool isPlate(std::string_view text) {
    const std::size_t province = provinceLength(text);
    if (province == 0 || text.size() <= province || !isAsciiLetter(text[province])) return false;
    const std::string_view rest = text.substr(province + 1);
    // "浙A12345" is 3 + 1 + 5 bytes, so rest is "12345" and fits. "浙A12" leaves two and is refused.
    if (rest.size() < 3 || rest.size() > 5) return false;
    return isVehicleNumber(rest);
}

bool isVehicleNumber(std::string_view text) {
    // Bytes of a multi-byte character fall outside both ranges, so non-ASCII text fails here
    // without being decoded.
    for (char c : text)
        if (!isAsciiLetter(c) && !isAsciiDigit(c)) return false;
    return true;
}

std::optional<std::string> plateKey(std::string_view keyPrefix, std::string_view plate) {
    if (!isPlate(plate) || normalised(plate) != plate) return std::nullopt;
    return std::string(keyPrefix) + std::string(plate);
}

std::optional<std::string> prefixKey(std::string_view keyPrefix, std::string_view province, std::string_view cityWord) {
    const std::string joined = std::string(province) + std::string(cityWord);
    const auto prefix = prefixOf(joined);
    // isPrefix refuses anything after the letter, which prefixOf alone would let through. The
    // province comparison refuses a wrong split: an empty province with the city word "浙A" joins
    // to a good prefix but gets no key.
    if (!isPrefix(joined) || !prefix || prefix->province != province) return std::nullopt;
    return std::string(keyPrefix) + joined;
}

void keepNumbersOutOfLog() {
    static std::once_flag once;
    // Later and concurrent calls add nothing more, so this may be called before each request.
    std::call_once(once, [] {
        platform::addSecretKey("engineno");
        platform::addSecretKey("classno");
    });
}

}  // namespace zk::plate
