#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/runtime/clock.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/value/value.h"

// Phone-number, number-text and file tools.
class KTTool {
public:
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };

    // ISO 3166-1 region code → calling code without "+", 239 members in the
    // table's order.
    static platform::Value getLocalCodes();

    // Only the digits "0"–"9" of the text. `cursor` (UTF-16 units) moves back
    // by one for every removed character that stood before it.
    static std::string removeNonDigits(std::string_view text, size_t& cursor);

    // The number with grouping separators in the device's locale.
    static std::string formatNum(std::string_view number);
    // An amount with two decimals (cut, not rounded; "" is "0"), in the
    // currency style of the device's locale without the currency sign.
    static std::string checkSpecialNum(std::string_view amount);
    // Display length: a Chinese character is 1, an ASCII character one half,
    // rounded up.
    static int convertToInt(std::string_view text);
    // The text when it is a decimal number with at most `count` decimals,
    // "" for "", else nullopt.
    static std::optional<std::string> getSpecialNum(std::string_view text, int count);
    // True when now plus the minutes is not later than the date.
    static bool checkCurTimeLaterForMinute(long minutes, platform::TimeInterval date);
    // Emergency and service numbers, and anything starting "95" or "96".
    static bool checkSpecialNumbers(std::string_view number);
    static bool isNumber(std::string_view text);         // digits, at most one "."
    static bool isNumberForDial(std::string_view text);  // digits, "#", "*", "+"
    static bool isNumberForFax(std::string_view text);   // digits, "+", "-"
    static bool isFristNumbrt(std::string_view text);    // starts with 0, 1, 2 or 9
    // The localized "Number of enter" with the number in its "%@".
    static std::string getOutOfTextNumberLimit(long number);
    // The side of the text before (index 0) or after (any other index) the
    // first separator; "-1" for the trailing side when there is none.
    static std::string getNumSerialBySplit(std::string_view text, int index, std::string_view split);
    static bool isValidateEmail(std::string_view text);
    static std::string getAppIdentifier();

    // Checks a phone number. A slot that already holds a message answers
    // false at once; a failure puts the localized message into it.
    static bool checkMobilePhone(std::string_view number, std::optional<std::string>& checkResult);
    static bool checkPhone(std::string_view number, std::optional<std::string>& checkResult);

    static bool checkIfIsChinaLanguage();
    static bool checkWrongCall();
    // A new random UUID in lower case.
    static std::string generateUUID();
    // The text without ":", "-" and " ".
    static std::string stringTimeFormatConversion(std::string_view text);

    // --- Images (nullptr for no image or when it cannot be drawn) ---
    // A dimmed copy at screen scale: 50 % black laid over the opaque parts
    // (each pixel's colour halved, its alpha kept).
    static ui::ImagePtr getBlackWhitImage(const ui::ImagePtr& image);
    // The avatar with a presence mark. "chat" and unknown statuses: the
    // image itself. "dnd" / "away": "session_busy.png" / "session_leave.png"
    // drawn at the lower right corner, the image itself when that picture is
    // not among the resources. "xa": a grey-scale copy (each pixel's Rec. 601
    // luma) with saturation 1.2 applied afterwards, which leaves grey as it
    // is.
    static ui::ImagePtr setImage(const ui::ImagePtr& image, std::string_view onLineStatus);
    // The image centred on a canvas wider by `leftMargin` on both sides and
    // taller by `topMargin` above and below, at screen scale.
    static ui::ImagePtr getBiggerImage(const ui::ImagePtr& image, double leftMargin, double topMargin);
    // The image on top and below it a band `mirrorScale` times its height:
    // the image's bottom part mirrored upside down, fading from half opacity
    // to nothing. At the image's own scale; nullptr for a negative or
    // non-finite scale.
    static ui::ImagePtr getMirrorImage(const ui::ImagePtr& image, double mirrorScale);
    // 1 × 1 point (scale 1) of the colour.
    static ui::ImagePtr createImageWithColor(const ui::Color& color);
    // The rectangle's size (scale 1) filled with the colour; nullptr for an
    // empty or non-finite size.
    static ui::ImagePtr createImageWithColor(const ui::Color& color, const ui::Rect& rect);

    // "wifi" or "3g" by how the outside test host ("reachabilityTestHost"
    // setting) is reached while the device has a connection; nullopt when
    // it has none, the host cannot be reached or no host is set.
    static std::optional<std::string> getCurrntNet();

    // JPEG bytes for upload: quality from the server-sent defaults
    // "compressWifiParamFromServer" on WiFi (0.3 unless in (0, 1]) or
    // "compress2GParamFromServer" otherwise (0.2 likewise).
    static std::optional<platform::Bytes> getImageJpegData(const ui::ImagePtr& image);
    // Stores getImageJpegData under Documents/media/images/<seconds since
    // 1970>.jpg ("<seconds>_<n>.jpg" when that name is taken, so an earlier
    // picture is never overwritten); the path relative to the documents
    // folder, or nullopt.
    static std::optional<std::string> saveImageAtPath(const ui::ImagePtr& image);
    // The image at the documents folder, "/" and the path; nullptr for an
    // absolute path, one with a ".." component, or no decodable file.
    static ui::ImagePtr loadImageAtPath(std::string_view path);

    // The absolute path of a path relative to the documents folder, after
    // creating its folders (all components, less the last when the path
    // holds a "."). nullopt for an absolute path, one that climbs out with
    // "..", or when the folders cannot be made.
    static std::optional<std::string> preCreatePath(std::string_view relativePath);
    // The documents folder, "/" and the path.
    static std::string getAbsolutePath(std::string_view path);
    // Kept for callers that expect it: images are not removed.
    static bool removeImageAtPath(std::string_view path);

    // 1000 × 1000 on a main screen of scale 1, else 500 × 500.
    static Size getImageUploadSize();

    // Escapes "<", ">", "&", "%", "$", "^", "~" and a double backslash as
    // tokens for the messaging server, and back.
    static std::string checkSendString(std::string_view text);
    static std::string checkReceiveString(std::string_view text);
};
