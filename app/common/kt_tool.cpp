/*
 * A collection of helpers that keep no state apart from one cached table of dialling codes. They
 * check and format numbers and phone text, swap special characters for tokens and back, build
 * paths below the documents folder, and draw or store images. Phone checks report a failure by
 * filling the caller's message slot and returning false. Saving a picture runs through several
 * helpers: the network picks the JPEG quality, the folder is created, a free name is found and the
 * bytes are written atomically. The relative path that comes back is what loadImageAtPath takes.
 */
#include "app/common/kt_tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "platform/bundle/bundle.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/date/date_settings.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"
#include "platform/text/regular_expression.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"
#include "platform/text/uuid.h"
#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"
#include "platform/ui/screen.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Compares byte by byte. The allowed sets here are plain ASCII, so any multi-byte UTF-8 character
// fails, and so does empty text.
bool onlyCharacters(std::string_view text, std::string_view allowedBesideDigits) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!isDigit(c) && allowedBesideDigits.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// Formats with a number formatter of the device's locale; "" when ICU fails.
// The currency form comes without its currency sign.
std::string formatWithIcu(double value, bool currency) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::createCanonical(platform::defaultLocale().c_str());
    // The ICU factory hands over ownership, and the unique_ptr frees the formatter on every return
    // path.
    std::unique_ptr<icu::NumberFormat> format(currency ? icu::NumberFormat::createCurrencyInstance(locale, status)
                                                       : icu::NumberFormat::createInstance(locale, status));
    if (U_FAILURE(status) || !format) return {};
    icu::UnicodeString out;
    format->format(value, out);
    if (currency) {
        // The sign is not always first ("1.234,50 €", "-$5.00"): take out the
        // symbol itself rather than the first character.
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get())) {
            const icu::UnicodeString symbol =
                decimal->getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol);
            // An empty symbol is skipped instead of searched for, since there would be nothing to
            // remove.
            const int32_t at = symbol.isEmpty() ? -1 : out.indexOf(symbol);
            if (at >= 0) out.remove(at, symbol.length());
        }
    }
    std::string text;
    out.toUTF8String(text);
    // Taking the symbol out can leave a blank at the edge: "1.234,50 €" becomes "1.234,50" plus a
    // space.
    return currency ? platform::trimWhitespace(text) : text;
}

// Maps two-letter region codes to dialling codes, held as text without a plus sign. The array size
// is written by hand: raise it with each new pair, because a size larger than the list leaves null
// pointers that the loop below would pass on.
platform::Value makeLocalCodes() {
    static constexpr std::array<std::pair<const char*, const char*>, 239> kCodes = {{
        {"IL", "972"}, {"AF", "93"},  {"AL", "355"}, {"DZ", "213"}, {"AS", "1"},   {"AD", "376"},
        {"AO", "244"}, {"AI", "1"},   {"AG", "1"},   {"AR", "54"},  {"AM", "374"}, {"AW", "297"},
        {"AU", "61"},  {"AT", "43"},  {"AZ", "994"}, {"BS", "1"},   {"BH", "973"}, {"BD", "880"},
        {"BB", "1"},   {"BY", "375"}, {"BE", "32"},  {"BZ", "501"}, {"BJ", "229"}, {"BM", "1"},
        {"BT", "975"}, {"BA", "387"}, {"BW", "267"}, {"BR", "55"},  {"IO", "246"}, {"BG", "359"},
        {"BF", "226"}, {"BI", "257"}, {"KH", "855"}, {"CM", "237"}, {"CA", "1"},   {"CV", "238"},
        {"KY", "345"}, {"CF", "236"}, {"TD", "235"}, {"CL", "56"},  {"CN", "86"},  {"CX", "61"},
        {"CO", "57"},  {"KM", "269"}, {"CG", "242"}, {"CK", "682"}, {"CR", "506"}, {"HR", "385"},
        {"CU", "53"},  {"CY", "357"}, {"CZ", "420"}, {"DK", "45"},  {"DJ", "253"}, {"DM", "1"},
        {"DO", "1"},   {"EC", "593"}, {"EG", "20"},  {"SV", "503"}, {"GQ", "240"}, {"ER", "291"},
        {"EE", "372"}, {"ET", "251"}, {"FO", "298"}, {"FJ", "679"}, {"FI", "358"}, {"FR", "33"},
        {"GF", "594"}, {"PF", "689"}, {"GA", "241"}, {"GM", "220"}, {"GE", "995"}, {"DE", "49"},
        {"GH", "233"}, {"GI", "350"}, {"GR", "30"},  {"GL", "299"}, {"GD", "1"},   {"GP", "590"},
        {"GU", "1"},   {"GT", "502"}, {"GN", "224"}, {"GW", "245"}, {"GY", "592"}, {"HT", "509"},
        {"HN", "504"}, {"HU", "36"},  {"IS", "354"}, {"IN", "91"},  {"ID", "62"},  {"IQ", "964"},
        {"IE", "353"}, {"IT", "39"},  {"JM", "1"},   {"JP", "81"},  {"JO", "962"}, {"KZ", "77"},
        {"KE", "254"}, {"KI", "686"}, {"KW", "965"}, {"KG", "996"}, {"LV", "371"}, {"LB", "961"},
        {"LS", "266"}, {"LR", "231"}, {"LI", "423"}, {"LT", "370"}, {"LU", "352"}, {"MG", "261"},
        {"MW", "265"}, {"MY", "60"},  {"MV", "960"}, {"ML", "223"}, {"MT", "356"}, {"MH", "692"},
        {"MQ", "596"}, {"MR", "222"}, {"MU", "230"}, {"YT", "262"}, {"MX", "52"},  {"MC", "377"},
        {"MN", "976"}, {"ME", "382"}, {"MS", "1"},   {"MA", "212"}, {"MM", "95"},  {"NA", "264"},
        {"NR", "674"}, {"NP", "977"}, {"NL", "31"},  {"AN", "599"}, {"NC", "687"}, {"NZ", "64"},
        {"NI", "505"}, {"NE", "227"}, {"NG", "234"}, {"NU", "683"}, {"NF", "672"}, {"MP", "1"},
        {"NO", "47"},  {"OM", "968"}, {"PK", "92"},  {"PW", "680"}, {"PA", "507"}, {"PG", "675"},
        {"PY", "595"}, {"PE", "51"},  {"PH", "63"},  {"PL", "48"},  {"PT", "351"}, {"PR", "1"},
        {"QA", "974"}, {"RO", "40"},  {"RW", "250"}, {"WS", "685"}, {"SM", "378"}, {"SA", "966"},
        {"SN", "221"}, {"RS", "381"}, {"SC", "248"}, {"SL", "232"}, {"SG", "65"},  {"SK", "421"},
        {"SI", "386"}, {"SB", "677"}, {"ZA", "27"},  {"GS", "500"}, {"ES", "34"},  {"LK", "94"},
        {"SD", "249"}, {"SR", "597"}, {"SZ", "268"}, {"SE", "46"},  {"CH", "41"},  {"TJ", "992"},
        {"TH", "66"},  {"TG", "228"}, {"TK", "690"}, {"TO", "676"}, {"TT", "1"},   {"TN", "216"},
        {"TR", "90"},  {"TM", "993"}, {"TC", "1"},   {"TV", "688"}, {"UG", "256"}, {"UA", "380"},
        {"AE", "971"}, {"GB", "44"},  {"US", "1"},   {"UY", "598"}, {"UZ", "998"}, {"VU", "678"},
        {"WF", "681"}, {"YE", "967"}, {"ZM", "260"}, {"ZW", "263"}, {"BO", "591"}, {"BN", "673"},
        {"CC", "61"},  {"CD", "243"}, {"CI", "225"}, {"FK", "500"}, {"GG", "44"},  {"VA", "379"},
        {"HK", "852"}, {"IR", "98"},  {"IM", "44"},  {"JE", "44"},  {"KP", "850"}, {"KR", "82"},
        {"LA", "856"}, {"LY", "218"}, {"MO", "853"}, {"MK", "389"}, {"FM", "691"}, {"MD", "373"},
        {"MZ", "258"}, {"PS", "970"}, {"PN", "872"}, {"RE", "262"}, {"RU", "7"},   {"BL", "590"},
        {"SH", "290"}, {"KN", "1"},   {"LC", "1"},   {"MF", "590"}, {"PM", "508"}, {"VC", "1"},
        {"ST", "239"}, {"SO", "252"}, {"SJ", "47"},  {"SY", "963"}, {"TW", "886"}, {"TZ", "255"},
        {"TL", "670"}, {"VE", "58"},  {"VN", "84"},  {"VG", "1"},   {"VI", "1"},
    }};
    platform::Value::Object members;
    members.reserve(kCodes.size());
    for (const auto& [region, code] : kCodes) members.emplace_back(region, platform::Value(code));
    return platform::Value(std::move(members));
}

// Returns false so that a check can store its message and fail in one return statement.
bool failWith(std::optional<std::string>& slot, std::string_view message) {
    slot = platform::localizedString(message);
    return false;
}

// The trailing side after "-" holds a member code of 1 to 6 characters.
bool memberCodeFits(std::string_view number) {
    // The dash must be looked for first. Without one, getNumSerialBySplit would answer "-1" for
    // index 1, and those two characters would pass as a member code.
    if (number.find('-') == std::string_view::npos) return true;
    // The split is at the first dash, so further dashes count as part of the code. "…-123" gives 3
    // and passes; a dash at the very end gives 0 and fails.
    const size_t length = platform::utf16Length(KTTool::getNumSerialBySplit(number, 1, "-"));
    return length >= 1 && length <= 6;
}

}  // namespace

platform::Value KTTool::getLocalCodes() {
    // Built on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static const platform::Value codes = makeLocalCodes();
    return codes;
}

// Strips everything but digits and moves the text cursor back by one for each character removed in
// front of it. The cursor counts UTF-16 units, hence the conversion. For "12-34" with the cursor
// at 3, the result is "1234" with the cursor at 2, still between the 2 and the 3.
std::string KTTool::removeNonDigits(std::string_view text, size_t& cursor) {
    const std::u16string units = platform::utf8ToUtf16(text);
    // Positions are compared with the starting cursor because the live one shrinks in the loop. In
    // "1--2" with the cursor at 3, both dashes lie before it and it ends at 1; compared with the
    // live value, the second dash would be missed.
    const size_t original = cursor;
    std::string digits;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c >= u'0' && c <= u'9') {
            digits += static_cast<char>(c);
        } else if (i < original && cursor > 0) {
            --cursor;
        }
    }
    return digits;
}

// The text passes through a double, so beyond about 15 significant digits the result can differ
// from the input.
std::string KTTool::formatNum(std::string_view number) {
    return formatWithIcu(platform::Value(number).doubleValue(), false);
}

// Brings an amount to two decimals as text before formatting it as currency without the sign.
// Empty text counts as "0" and becomes "0.00", "12.5" becomes "12.50", and "12.999" becomes
// "12.99".
std::string KTTool::checkSpecialNum(std::string_view amount) {
    std::string text = amount.empty() ? std::string("0") : std::string(amount);
    const auto parts = platform::split(text, ".");
    if (parts.size() == 1) {
        text += ".00";
    } else {
        const size_t decimals = platform::utf16Length(parts[1]);
        if (decimals < 2) {
            text = parts[0] + "." + parts[1] + "0";
        } else if (decimals > 2) {
            // Extra decimals are cut off here, so the formatter never sees them and cannot round
            // 12.999 up to 13.00.
            text = parts[0] + "." + platform::substringToIndex(parts[1], 2);
        }
    }
    return formatWithIcu(platform::Value(text).doubleValue(), true);
}

// Measures text in double-width characters: it counts the non-zero bytes of the UTF-16 units and
// halves the sum, rounding up. In "abc中" the letters give 3 bytes and the Chinese character 2, so
// (5 + 1) / 2 = 3.
int KTTool::convertToInt(std::string_view text) {
    int bytes = 0;
    for (char16_t unit : platform::utf8ToUtf16(text)) {
        if (unit & 0xFF) ++bytes;
        if (unit >> 8) ++bytes;
    }
    return (bytes + 1) / 2;
}

// Returns the text unchanged when it is a plain decimal with at most `count` digits after the dot,
// and nullopt otherwise. With a count of 2, "12.34" passes and "12.345" does not. Empty text is
// accepted and comes back empty.
std::optional<std::string> KTTool::getSpecialNum(std::string_view text, int count) {
    if (text.empty()) return std::string();
    const size_t dot = text.find('.');
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the first dot is exempt, so a second one is refused like a letter.
        if (!isDigit(text[i]) && i != dot) return std::nullopt;
    }
    if (dot != std::string_view::npos) {
        if (dot == 0 || dot + 1 == text.size()) return std::nullopt;
        // A negative count has to be caught before the cast, which would turn it into a huge
        // limit. Whole numbers never get here, so the count does not matter for them.
        if (count < 0 || text.size() - dot - 1 > static_cast<size_t>(count)) return std::nullopt;
    }
    return std::string(text);
}

// True when `date` lies at least `minutes` ahead of the present moment. With 5 minutes and a clock
// at 1000 seconds, dates from 1300 on pass.
bool KTTool::checkCurTimeLaterForMinute(long minutes, platform::TimeInterval date) {
    return platform::now() + static_cast<double>(minutes) * 60.0 <= date;
}

bool KTTool::checkSpecialNumbers(std::string_view number) {
    static constexpr std::array<std::string_view, 23> kServiceNumbers = {
        "110",   "119",   "120",   "122",   "12110", "12395", "12121", "12117",
        "999",   "10086", "10010", "10000", "17951", "17911", "17900", "114",
        "12315", "12358", "12365", "12310", "12369", "12333", "12366",
    };
    // These two prefixes match numbers of any length, while the table below needs the whole number
    // to be equal.
    if (platform::hasPrefix(number, "95") || platform::hasPrefix(number, "96")) return true;
    for (std::string_view service : kServiceNumbers) {
        if (number == service) return true;
    }
    return false;
}

bool KTTool::isNumber(std::string_view text) {
    if (!onlyCharacters(text, ".")) return false;
    // Both searches give the same position for a single dot, and npos when there is none, so "12"
    // and "1.2" pass and "1.2.3" fails.
    return text.find('.') == text.rfind('.');
}

// The signs may stand anywhere in the text, not just in front; the same goes for isNumberForFax.
bool KTTool::isNumberForDial(std::string_view text) { return onlyCharacters(text, "#*+"); }

bool KTTool::isNumberForFax(std::string_view text) { return onlyCharacters(text, "+-"); }

bool KTTool::isFristNumbrt(std::string_view text) {
    return !text.empty() && std::string_view("0129").find(text.front()) != std::string_view::npos;
}

std::string KTTool::getOutOfTextNumberLimit(long number) {
    return platform::formatWithObjects(platform::localizedString("Number of enter"), {std::to_string(number)});
}

// Cuts at the first separator only: index 0 gives the part before it, and any other index gives
// everything after it, so "a-b-c" with index 1 or 2 gives "b-c". When the separator is absent,
// index 0 gives the whole text and other indexes the text "-1".
std::string KTTool::getNumSerialBySplit(std::string_view text, int index, std::string_view split) {
    if (text == split) return {};
    // Searching for an empty separator would succeed at position 0, so it is treated as not found.
    const size_t at = split.empty() ? std::string_view::npos : text.find(split);
    if (at == std::string_view::npos) return index == 0 ? std::string(text) : std::string("-1");
    if (index == 0) return std::string(text.substr(0, at));
    return std::string(text.substr(at + split.size()));
}

bool KTTool::isValidateEmail(std::string_view text) {
    return platform::matchesRegex(text, R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
}

std::string KTTool::getAppIdentifier() { return platform::Bundle::main().bundleIdentifier(); }

// Accepts mobile numbers, numbers with a leading 0 and international numbers with a leading 00,
// judged in that order. The slot must be empty on entry: a message already in it makes the check
// fail at once and is kept, so chained checks report the first problem.
bool KTTool::checkMobilePhone(std::string_view number, std::optional<std::string>& checkResult) {
    if (checkResult) return false;
    if (number.empty()) return failWith(checkResult, "Invalid phone number!");
    for (char c : number) {
        if (!isDigit(c) && c != '-') return failWith(checkResult, "Numbers can only consist of digits or \"-\"!");
    }
    // Only digits and dashes are left at this point, so the byte count is the character count.
    if (number.size() < 11) return failWith(checkResult, "Invalid phone number!");

    // Counts the characters before the first dash, which separates only a member code.
    // "010-12345678" has 3 in front of it and is refused, although it is long enough.
    const size_t leading = getNumSerialBySplit(number, 0, "-").size();
    if (platform::hasPrefix(number, "13") || platform::hasPrefix(number, "15") ||
        platform::hasPrefix(number, "18")) {
        if (leading != 11) return failWith(checkResult, "Cell phone number must be 11 digits!");
        if (memberCodeFits(number)) return true;
        return failWith(checkResult, "Invalid phone number!");
    }
    // This has to come before the test for a single 0, which would match too and impose its length
    // limits.
    if (platform::hasPrefix(number, "00")) return true;
    if (platform::hasPrefix(number, "0")) {
        if (leading != 11 && leading != 12) {
            return failWith(checkResult, "International number must be 11 or 12 digits!");
        }
        if (memberCodeFits(number)) return true;
        return failWith(checkResult, "Member code must have 1-6 digits!");
    }
    return failWith(checkResult, "Invalid phone number!");
}

// Looser than checkMobilePhone: 7 to 22 characters made of digits, dashes and plus signs, with no
// look at prefixes. Length is tested first, so short text with letters gets the length message. A
// filled slot fails at once here too.
bool KTTool::checkPhone(std::string_view number, std::optional<std::string>& checkResult) {
    if (checkResult) return false;
    if (number.empty()) return failWith(checkResult, "Invalid phone number!");
    const size_t length = platform::utf16Length(number);
    if (length < 7 || length > 22) return failWith(checkResult, "number_required_len");
    for (char c : number) {
        if (!isDigit(c) && c != '-' && c != '+') return failWith(checkResult, "number_required");
    }
    return true;
}

// Looks for "zh" anywhere in the locale name, so every Chinese variant counts, whatever its region
// or script.
bool KTTool::checkIfIsChinaLanguage() { return platform::defaultLocale().find("zh") != std::string::npos; }

bool KTTool::checkWrongCall() { return false; }

std::string KTTool::generateUUID() { return platform::toLowerAscii(platform::uuidString()); }

// Drops colons, dashes and spaces and keeps the rest in order: "07:08:09" becomes "070809".
std::string KTTool::stringTimeFormatConversion(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ':' && c != '-' && c != ' ') out += c;
    }
    return out;
}

namespace {

// Paths below the documents folder come from callers that build them from
// outside data: they must stay inside it.
bool staysInsideDocuments(std::string_view relativePath) {
    if (!relativePath.empty() && relativePath.front() == '/') return false;
    // Whole components are compared, so a name such as "a..b" is still allowed.
    for (const auto& component : platform::split(relativePath, "/")) {
        if (component == "..") return false;
    }
    return true;
}

}  // namespace

// Creates the folders of a path below the documents folder and returns the absolute path, or
// nullopt when the path leads outside or a folder cannot be made. The file itself is not created.
std::optional<std::string> KTTool::preCreatePath(std::string_view relativePath) {
    if (!staysInsideDocuments(relativePath)) return std::nullopt;
    const auto components = platform::split(relativePath, "/");
    const std::string documents = platform::Sandbox::documentsPath();
    if (documents.empty()) return std::nullopt;

    std::filesystem::path folder(documents);
    size_t folderCount = components.size();
    // A dot anywhere in the path marks its last component as a file name, which must not become a
    // folder. "a/b.jpg" creates only "a", while "a/b" creates both.
    if (relativePath.find('.') != std::string_view::npos && folderCount > 0) --folderCount;
    for (size_t i = 0; i < folderCount; ++i) {
        // Leading, doubled and trailing slashes produce empty components, which add no folder.
        if (!components[i].empty()) folder /= components[i];
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The second test makes sure that what stands at the path really is a folder.
    if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;

    // Starts from the given text rather than from `folder`, so the file name is included. Slashes
    // are collapsed in a loop because one pass over a run of three or more can still leave a pair.
    std::string path = documents + "/" + std::string(relativePath);
    while (path.find("//") != std::string::npos) path = platform::replaceAll(path, "//", "/");
    return path;
}

// Only joins the two parts and checks nothing; a path from outside has to go through
// staysInsideDocuments first, as loadImageAtPath does.
std::string KTTool::getAbsolutePath(std::string_view path) {
    return platform::Sandbox::documentsPath() + "/" + std::string(path);
}

bool KTTool::removeImageAtPath(std::string_view) { return true; }

KTTool::Size KTTool::getImageUploadSize() {
    return ui::Screen::main().scale() == 1.0 ? Size{1000, 1000} : Size{500, 500};
}

namespace {

// One table serves both directions, so sending and receiving stay in step. The tokens hold only
// letters and underscores, so no replacement can damage a token that an earlier one put in. The
// last entry matches two backslashes in a row.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEscapeTokens = {{
    {"<", "SC_XIOYUHAO_LESS"},
    {">", "SC_DAYUHAO_MORE"},
    {"&", "SC_YUHAO_AND"},
    {"%", "SC_BAIFENHAO_PERCENT"},
    {"$", "SC_MEIYUANFUHAO_DOLLAR"},
    {"^", "SC_MICIHAO_POWER"},
    {"~", "SC_BOLANGHAO_WAVE"},
    {"\\\\", "SC_ZHUANYIFUHAO_CHANGE"},
}};

}  // namespace

// "a<b" goes out as "aSC_XIOYUHAO_LESSb", and checkReceiveString turns it back.
std::string KTTool::checkSendString(std::string_view text) {
    std::string out(text);
    for (const auto& [character, token] : kEscapeTokens) out = platform::replaceAll(out, character, token);
    return out;
}

// Every token found is turned back, including one that the sender typed literally.
std::string KTTool::checkReceiveString(std::string_view text) {
    std::string out(text);
    for (const auto& [character, token] : kEscapeTokens) out = platform::replaceAll(out, token, character);
    return out;
}

// ---- Images ----

namespace {

constexpr const char* kMediaImageFolder = "media/images";
// The zero address stands for the device's connection as a whole.
constexpr const char* kAnyAddress = "0.0.0.0";

std::uint8_t toByte(double value) {
    // Rounds before clamping. The limits are long because std::clamp needs one common type and
    // lround returns long.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The image drawn by `draw` on a transparent canvas of `size` points.
template <class Draw>
ui::ImagePtr paintImage(ui::Size size, ui::Float scale, Draw&& draw) {
    ui::Painter painter(size, scale);
    if (!painter.isValid()) return nullptr;
    // Drawing is only recorded on the canvas; pixels appear when the painter plays it back.
    ui::Canvas canvas;
    draw(canvas);
    painter.paint(canvas);
    std::optional<platform::Bitmap> bitmap = painter.bitmap();
    if (!bitmap) return nullptr;
    return ui::Image::fromBitmap(std::move(*bitmap), scale);
}

ui::Rect boundsOf(const ui::Image& image) { return ui::Rect{ui::Point(), image.size()}; }

// Moves each colour away from (or towards) the pixel's luma by `saturation`.
void saturate(platform::Bitmap& bitmap, double saturation) {
    // Pixels are four bytes each with alpha last, and alpha is not touched. The bound keeps the
    // loop from reading past the end of an incomplete last pixel.
    for (std::size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4) {
        std::uint8_t* p = &bitmap.pixels[i];
        // The luma is fixed before the inner loop overwrites the colours it is made from. For pure
        // red it is 76.2: a saturation of 0 gives 76 in all three channels, and 1 leaves the pixel
        // as it was.
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        for (int c = 0; c < 3; ++c) p[c] = toByte(luma + saturation * (p[c] - luma));
    }
}

ui::ImagePtr withPresenceMark(const ui::ImagePtr& image, std::string_view markName) {
    const ui::ImagePtr mark = ui::Image::named(markName);
    // Without the mark's picture the plain image is still worth showing, so it is returned
    // unmarked.
    if (!mark) return image;
    const ui::Size size = image->size();
    const ui::Size markSize = mark->size();
    return paintImage(size, image->scale(), [&](ui::Canvas& canvas) {
        canvas.drawImage(image, boundsOf(*image));
        // Places the mark in the bottom right corner: a 12 × 12 mark on a 40 × 40 image starts at
        // (28, 28).
        canvas.drawImage(mark, ui::Rect{size.width - markSize.width, size.height - markSize.height,
                                        markSize.width, markSize.height});
    });
}

}  // namespace

// Darkens the picture to half its brightness and keeps its hues. It is redrawn at the screen's
// scale first, so the pixel size of the result follows the screen and not the source.
ui::ImagePtr KTTool::getBlackWhitImage(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    const ui::Float scale = ui::Screen::main().scale();
    ui::Painter painter(image->size(), scale);
    if (!painter.isValid()) return nullptr;
    ui::Canvas canvas;
    canvas.drawImage(image, boundsOf(*image));
    painter.paint(canvas);
    std::optional<platform::Bitmap> bitmap = painter.bitmap();
    if (!bitmap) return nullptr;
    // Black at 50 % composited onto the image only where it has coverage:
    // the colour is halved and the alpha stays.
    for (std::size_t i = 0; i + 3 < bitmap->pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) bitmap->pixels[i + c] = toByte(bitmap->pixels[i + c] * 0.5);
    }
    return ui::Image::fromBitmap(std::move(*bitmap), scale);
}

// Shows a presence state on an avatar: a corner mark for "dnd" and "away", a grey picture for
// "xa". For any other state the same image object comes back, not a copy.
ui::ImagePtr KTTool::setImage(const ui::ImagePtr& image, std::string_view onLineStatus) {
    if (!image) return nullptr;
    if (onLineStatus == "dnd") return withPresenceMark(image, "session_busy.png");
    if (onLineStatus == "away") return withPresenceMark(image, "session_leave.png");
    if (onLineStatus == "xa") {
        // Works on a copy of the pixels, because the image may be shared with other views.
        platform::Bitmap grey = image->bitmap();
        saturate(grey, 0.0);
        saturate(grey, 1.2);
        return ui::Image::fromBitmap(std::move(grey), image->scale());
    }
    return image;
}

// Adds a clear border, with each margin applied on both sides: a 40 × 40 image with margins 5 and
// 10 becomes 50 × 60 with the picture at (5, 10).
ui::ImagePtr KTTool::getBiggerImage(const ui::ImagePtr& image, double leftMargin, double topMargin) {
    if (!image) return nullptr;
    const ui::Size size = image->size();
    const ui::Size bigger{size.width + 2 * leftMargin, size.height + 2 * topMargin};
    return paintImage(bigger, ui::Screen::main().scale(), [&](ui::Canvas& canvas) {
        canvas.drawImage(image, ui::Rect{leftMargin, topMargin, size.width, size.height});
    });
}

// Puts a fading upside-down copy below the image, `mirrorScale` times its height. A 100-row image
// with a scale of 0.3 gets 30 extra rows, 130 in all.
ui::ImagePtr KTTool::getMirrorImage(const ui::ImagePtr& image, double mirrorScale) {
    if (!image || !std::isfinite(mirrorScale) || mirrorScale < 0) return nullptr;
    const platform::Bitmap& source = image->bitmap();
    const int width = source.width;
    const int height = source.height;
    // Kept as a double until the limits are checked, since a huge scale would overflow an integer.
    const double bandRows = std::round(height * mirrorScale);
    if (height + bandRows > platform::Bitmap::kMaxSide ||
        !platform::Bitmap::sizeAllowed(width, static_cast<long long>(height + bandRows))) {
        return nullptr;
    }
    const int band = static_cast<int>(bandRows);
    std::optional<platform::Bitmap> out = platform::Bitmap::create(width, height + band);
    if (!out) return nullptr;
    // Both bitmaps have the same width, so the source fills the top rows of the result in one
    // straight copy.
    std::copy(source.pixels.begin(), source.pixels.end(), out->pixels.begin());
    // Row r of the band shows source row height-1-r; a band taller than the
    // image is left clear below the mirrored copy.
    for (int r = 0; r < band && r < height; ++r) {
        // Opacity falls from nearly one half at the seam to nearly zero at the bottom: with a band
        // of 30 rows, row 0 gets 0.492 and row 29 gets 0.008. An empty band never enters the loop,
        // so there is no division by zero.
        const double fade = 0.5 * (1.0 - (r + 0.5) / band);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* from = source.pixel(x, height - 1 - r);
            std::uint8_t* to = out->pixel(x, height + r);
            std::copy(from, from + 3, to);
            // The fade goes into alpha alone; the colour bytes are copied unchanged.
            to[3] = toByte(from[3] * fade);
        }
    }
    return ui::Image::fromBitmap(std::move(*out), image->scale());
}

ui::ImagePtr KTTool::createImageWithColor(const ui::Color& color) {
    return ui::Image::fromColor(color, ui::Size{1, 1}, 1);
}

ui::ImagePtr KTTool::createImageWithColor(const ui::Color& color, const ui::Rect& rect) {
    // Only the size of the rectangle counts, its origin is ignored. Sides that are zero, negative,
    // infinite or NaN give no image.
    const ui::Size size = rect.size;
    if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0)) {
        return nullptr;
    }
    return ui::Image::fromColor(color, size, 1);
}

// Answers "wifi", "3g" for any mobile data link, or nullopt when there is no connection. The
// general connection is asked first, then the kind of link is read from the route to the host
// named in the settings.
std::optional<std::string> KTTool::getCurrntNet() {
    const auto connection = platform::Reachability::forHost(kAnyAddress);
    if (!connection || !connection->isReachable()) return std::nullopt;
    const auto host = platform::Reachability::forHost(platform::Settings::shared().string("reachabilityTestHost"));
    if (!host) return std::nullopt;
    switch (host->currentStatus()) {
        case platform::NetworkStatus::ReachableViaWiFi:
            return std::string("wifi");
        case platform::NetworkStatus::ReachableViaWWAN:
            return std::string("3g");
        case platform::NetworkStatus::NotReachable:
            break;
    }
    return std::nullopt;
}

std::optional<platform::Bytes> KTTool::getImageJpegData(const ui::ImagePtr& image) {
    if (!image) return std::nullopt;
    // Being offline also compares as not Wi-Fi, so it uses the mobile settings.
    const bool wifi = getCurrntNet() == "wifi";
    double quality =
        platform::UserDefaults::standard().doubleForKey(wifi ? "compressWifiParamFromServer" : "compress2GParamFromServer");
    // Replaces a stored quality outside the range above 0 up to 1, such as the 0 of a key never
    // set. The negated form catches NaN as well.
    if (!(quality > 0 && quality <= 1)) quality = wifi ? 0.3 : 0.2;
    std::optional<platform::Bytes> data = image->jpegData(quality);
    if (!data) return std::nullopt;
    const ui::Size size = image->size();
    char line[128];
    // The size is capped at the largest int because the format prints it with %d.
    std::snprintf(line, sizeof line, "image size=%f,%f  filesize=%d", size.width, size.height,
                  static_cast<int>(std::min<std::size_t>(data->size(), 0x7fffffff)));
    platform::logInfo(line);
    return data;
}

std::optional<std::string> KTTool::saveImageAtPath(const ui::ImagePtr& image) {
    // Encoding comes first, so an image that cannot be encoded leaves no empty folder behind.
    const std::optional<platform::Bytes> data = getImageJpegData(image);
    if (!data) return std::nullopt;
    const long long seconds = static_cast<long long>(std::floor(platform::now()));
    const std::string folder = kMediaImageFolder;
    if (!preCreatePath(folder + "/")) return std::nullopt;
    // Two pictures saved within one second must not share a file.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The first try is named after the second alone, later ones get a suffix: "1000.jpg", then
        // "1000_1.jpg", up to "1000_999.jpg".
        const std::string name =
            attempt == 0 ? std::to_string(seconds) + ".jpg" : std::to_string(seconds) + "_" + std::to_string(attempt) + ".jpg";
        const std::string relative = folder + "/" + name;
        const std::string absolute = getAbsolutePath(relative);
        std::error_code error;
        // If the lookup itself fails, the name is treated as taken and the next one is tried.
        if (std::filesystem::exists(absolute, error) || error) continue;
        if (!platform::writeFileAtomically(absolute, *data)) return std::nullopt;
        // The path is relative to the documents folder, so a stored value stays usable if that
        // folder's absolute location changes.
        return relative;
    }
    return std::nullopt;
}

// Takes a path relative to the documents folder, as saveImageAtPath returns it; an absolute path
// or one with a ".." component gives null.
ui::ImagePtr KTTool::loadImageAtPath(std::string_view path) {
    if (!staysInsideDocuments(path)) return nullptr;
    return ui::Image::fromFile(getAbsolutePath(path));
}
