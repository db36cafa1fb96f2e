/*
 * Checks the text, number, phone, path and time functions of KTTool, mostly with tables of inputs
 * and expected results whose failing row is printed. Results that depend on the device locale are
 * tested while a DeviceLocale object is held, which puts the old locale back at the end of the
 * scope. The phone checks report through an optional string, so they are run with an empty one for
 * each row and once more with a message already in it. The path tests work inside a sandbox home,
 * and the time test uses the controlled clock of the main-loop fixture.
 */
#include "app/common/kt_tool.h"

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/date/date_settings.h"
#include "platform/store/sandbox.h"
#include "platform/text/regular_expression.h"
#include "platform/text/text_utils.h"
#include "platform/ui/screen.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::Value;

namespace {

// Restores the device's locale after a test changes it.
class DeviceLocale {
public:
    // Must be created before the first locale change, since it saves whatever is current. The
    // destructor also runs when a failed ASSERT leaves the test early.
    DeviceLocale() : saved_(platform::defaultLocale()) {}
    ~DeviceLocale() { platform::setDefaultLocale(saved_); }

private:
    std::string saved_;
};

}  // namespace

TEST(KTTool, LocalCodesKeepTheTableOrder) {
    const Value codes = KTTool::getLocalCodes();
    const std::string expectedOrder =
        "IL AF AL DZ AS AD AO AI AG AR AM AW AU AT AZ BS BH BD BB BY BE BZ BJ BM BT BA BW BR IO BG BF BI KH "
        "CM CA CV KY CF TD CL CN CX CO KM CG CK CR HR CU CY CZ DK DJ DM DO EC EG SV GQ ER EE ET FO FJ FI FR "
        "GF PF GA GM GE DE GH GI GR GL GD GP GU GT GN GW GY HT HN HU IS IN ID IQ IE IT JM JP JO KZ KE KI KW "
        "KG LV LB LS LR LI LT LU MG MW MY MV ML MT MH MQ MR MU YT MX MC MN ME MS MA MM NA NR NP NL AN NC NZ "
        "NI NE NG NU NF MP NO OM PK PW PA PG PY PE PH PL PT PR QA RO RW WS SM SA SN RS SC SL SG SK SI SB ZA "
        "GS ES LK SD SR SZ SE CH TJ TH TG TK TO TT TN TR TM TC TV UG UA AE GB US UY UZ VU WF YE ZM ZW BO BN "
        "CC CD CI FK GG VA HK IR IM JE KP KR LA LY MO MK FM MD MZ PS PN RE RU BL SH KN LC MF PM VC ST SO SJ "
        "SY TW TZ TL VE VN VG VI";
    std::string order;
    std::set<std::string> keys;
    // Joins the region keys in the order the value yields them, so one string comparison covers
    // both content and order.
    for (const auto& [region, code] : codes.members()) {
        order += (order.empty() ? "" : " ") + region;
        keys.insert(region);
        // Codes are bare digits: one to three of them, no plus sign and no leading zero.
        EXPECT_TRUE(platform::matchesRegex(code.text(), "[1-9][0-9]{0,2}")) << region << " " << code;
    }
    EXPECT_EQ(order, expectedOrder);
    EXPECT_EQ(codes.count(), 239u);
    // The set drops repeated keys, so reaching 239 here as well means that no region is listed
    // twice.
    EXPECT_EQ(keys.size(), 239u);
}

TEST(KTTool, LocalCodesOfTellingRegions) {
    const Value codes = KTTool::getLocalCodes();
    const std::pair<const char*, const char*> rows[] = {
        {"CN", "86"},  {"CY", "357"}, {"GY", "592"}, {"KZ", "77"},  {"KY", "345"}, {"PN", "872"},
        {"HK", "852"}, {"MO", "853"}, {"TW", "886"}, {"RU", "7"},   {"GB", "44"},  {"IL", "972"},
        {"PY", "595"}, {"VA", "379"}, {"FK", "500"}, {"ZA", "27"},
    };
    for (const auto& [region, code] : rows) EXPECT_EQ(codes[region].asString(), code) << region;
    // These 23 regions share the code "1". The count below compares whole codes and finds 23 too,
    // so no region outside this list has it.
    for (const char* nanp : {"US", "AS", "AI", "AG", "BS", "BB", "BM", "CA", "DM", "DO", "GD", "GU",
                             "JM", "MS", "MP", "PR", "TT", "TC", "KN", "LC", "VC", "VG", "VI"}) {
        EXPECT_EQ(codes[nanp].asString(), "1") << nanp;
    }
    size_t ones = 0;
    for (const auto& member : codes.members()) ones += member.second.text() == "1";
    EXPECT_EQ(ones, 23u);
    // A missing key gives an absent value, and lookup is case-sensitive: "cn" does not find "CN".
    EXPECT_TRUE(codes["XX"].isAbsent());
    EXPECT_TRUE(codes["cn"].isAbsent());
}

TEST(KTTool, RemoveNonDigitsMovesTheCursorForCharactersBeforeIt) {
    // The cursor moves back by the number of units removed before it. In "(010) 1234-5678" with
    // the cursor at 6, two brackets and a space precede it, so it ends at 6 - 3 = 3. It counts
    // UTF-16 units and not bytes, which matters for the emoji: four bytes in the string, but two
    // units.
    struct Case {
        std::string text;
        size_t cursor;
        std::string digits;
        size_t movedCursor;
    };
    const Case cases[] = {
        {"123-4567", 4, "1234567", 3},   // cursor after the "-"
        {"123-4567", 3, "1234567", 3},   // cursor before it
        {"123-4567", 8, "1234567", 7},
        {"(010) 1234-5678", 6, "01012345678", 3},
        {"\xF0\x9F\x98\x80" "12", 2, "12", 0},  // an emoji is two units
        {"+86 138", 0, "86138", 0},
        {"", 0, "", 0},
        {"abc", 3, "", 0},
    };
    for (const auto& c : cases) {
        // The function rewrites the cursor in place, so it gets a copy and the row keeps its
        // starting value for the message.
        size_t cursor = c.cursor;
        EXPECT_EQ(KTTool::removeNonDigits(c.text, cursor), c.digits) << c.text;
        EXPECT_EQ(cursor, c.movedCursor) << c.text << " at " << c.cursor;
    }
}

TEST(KTTool, FormatNumGroupsInTheDeviceLocale) {
    DeviceLocale restore;
    ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    EXPECT_EQ(KTTool::formatNum("1234567.891"), "1,234,567.891");
    EXPECT_EQ(KTTool::formatNum("999"), "999");
    // Text that is not a number is formatted as zero instead of being returned or reported.
    EXPECT_EQ(KTTool::formatNum("abc"), "0");
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    // The input keeps "." as its decimal point whatever the locale; only the output follows the
    // German separators.
    EXPECT_EQ(KTTool::formatNum("1234567.5"), "1.234.567,5");
    ASSERT_TRUE(platform::setDefaultLocale("zh_CN"));
    EXPECT_EQ(KTTool::formatNum("-1234567"), "-1,234,567");
}

TEST(KTTool, CheckSpecialNumCutsToTwoDecimalsAndDropsTheCurrencySign) {
    DeviceLocale restore;
    ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    // Missing decimals are filled with zeros, so "5.5" becomes 5.50 and "5." becomes 5.00, while
    // extra ones are dropped: 5.559 would round to 5.56 but gives 5.55.
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "1,234.00"}, {"5.5", "5.50"},   {"5.559", "5.55"},  // cut, not rounded
        {"5.", "5.00"},       {"", "0.00"},      {"0.07", "0.07"},
    };
    for (const auto& [amount, expected] : cases) EXPECT_EQ(KTTool::checkSpecialNum(amount), expected) << amount;
    // The sign goes wherever it stands, and a minus stays.
    EXPECT_EQ(KTTool::checkSpecialNum("-5"), "-5.00");
    ASSERT_TRUE(platform::setDefaultLocale("zh_CN"));
    EXPECT_EQ(KTTool::checkSpecialNum("1234.5"), "1,234.50");
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    // German currency format puts the sign after the number, so the space before the sign has to
    // go as well.
    EXPECT_EQ(KTTool::checkSpecialNum("1234.5"), "1.234,50");
}

TEST(KTTool, ConvertToIntCountsHalvesForAscii) {
    // An ASCII character weighs one half and a Chinese one a whole, and the sum is rounded up:
    // "abc" is 1.5 and gives 2, and so is "中a".
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"a", 1}, {"ab", 1}, {"abc", 2}, {"中", 1}, {"中文", 2}, {"中a", 2}, {"\xC4\x80", 1},  // U+0100
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(KTTool::convertToInt(text), length) << text;
}

TEST(KTTool, GetSpecialNumKeepsDecimalsWithinTheCount) {
    // Accepted text comes back unchanged and other text gives nullopt, so "12.345" with a count of
    // 2 is refused, not cut. A point needs digits on both sides, and a count of 0 rules out
    // decimals.
    const struct {
        const char* text;
        int count;
        std::optional<std::string> expected;
    } cases[] = {
        {"12.34", 2, "12.34"}, {"12.345", 2, std::nullopt}, {"12", 0, "12"},      {"12.3", 0, std::nullopt},
        {"", 2, ""},           {".5", 2, std::nullopt},     {"5.", 2, std::nullopt}, {"1.2.3", 3, std::nullopt},
        {"12a", 2, std::nullopt}, {"-1", 2, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KTTool::getSpecialNum(c.text, c.count), c.expected) << c.text;
}

TEST(KTTool, NumberCharacterChecks) {
    // The three checks accept different characters. A plain number may have one decimal point and
    // no sign; dialling also takes "*", "#" and "+" but no hyphen; fax takes "+" and hyphens but
    // no "#".
    EXPECT_TRUE(KTTool::isNumber("123"));
    EXPECT_TRUE(KTTool::isNumber("12.5"));
    EXPECT_FALSE(KTTool::isNumber("1.2.3"));
    EXPECT_FALSE(KTTool::isNumber("-1"));
    EXPECT_FALSE(KTTool::isNumber(""));
    EXPECT_TRUE(KTTool::isNumberForDial("*#06#"));
    EXPECT_TRUE(KTTool::isNumberForDial("+8613800000000"));
    EXPECT_FALSE(KTTool::isNumberForDial("010-1234"));
    EXPECT_FALSE(KTTool::isNumberForDial(""));
    EXPECT_TRUE(KTTool::isNumberForFax("+86-10-12345678"));
    EXPECT_FALSE(KTTool::isNumberForFax("12#"));
    EXPECT_FALSE(KTTool::isNumberForFax(""));
    // Only the first character decides, so "1x" passes although it is not a number.
    for (const char* yes : {"0", "1x", "20", "9"}) EXPECT_TRUE(KTTool::isFristNumbrt(yes)) << yes;
    for (const char* no : {"3", "8", "", "+1"}) EXPECT_FALSE(KTTool::isFristNumbrt(no)) << no;
}

TEST(KTTool, CheckSpecialNumbers) {
    // Service numbers such as 110 must match as a whole: 1100, 11 and 010-110 fail below. 96 also
    // passes with digits after it, as in 9611.
    for (const char* yes : {"110", "119", "120", "122", "12110", "12395", "12121", "12117", "999", "10086",
                            "10010", "10000", "17951", "17911", "17900", "114", "12315", "12358", "12365",
                            "12310", "12369", "12333", "12366", "95588", "96", "9611"}) {
        EXPECT_TRUE(KTTool::checkSpecialNumbers(yes)) << yes;
    }
    for (const char* no : {"1100", "11", "12345", "9", "97", "", "010-110"}) {
        EXPECT_FALSE(KTTool::checkSpecialNumbers(no)) << no;
    }
}

TEST(KTTool, GetNumSerialBySplit) {
    // The text is split at the first separator only, so "1-2-3" gives "1" and "2-3". Index 0 takes
    // the part before it and the larger indexes shown here, even 7, the part after. Without a
    // separator, index 0 returns the whole text and index 1 the text "-1", which is different from
    // an empty part.
    const struct {
        const char* text;
        int index;
        const char* expected;
    } cases[] = {
        {"010-12345678", 0, "010"}, {"010-12345678", 1, "12345678"}, {"010-12345678", 7, "12345678"},
        {"-", 0, ""},               {"-", 1, ""},                    {"12345", 0, "12345"},
        {"12345", 1, "-1"},         {"-123", 0, ""},                 {"-123", 1, "123"},
        {"123-", 0, "123"},         {"123-", 1, ""},                 {"1-2-3", 0, "1"},
        {"1-2-3", 1, "2-3"},        {"", 0, ""},                     {"", 1, "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KTTool::getNumSerialBySplit(c.text, c.index, "-"), c.expected) << c.text << " " << c.index;
    }
}

TEST(KTTool, CheckMobilePhoneMessages) {
    // The first digit and the hyphen choose the message. "1312345678-9" has ten digits before the
    // hyphen and gets the cell phone message, while "1312345" without a hyphen gets the general
    // one. A seven-digit suffix is reported as a member code after a leading 0 but as a general
    // error after a leading 1.
    const struct {
        const char* number;
        bool valid;
        const char* message;
    } cases[] = {
        {"13123456789", true, nullptr},
        {"13123456789-123", true, nullptr},
        {"18123456789-123456", true, nullptr},
        {"1312345678-9", false, "Cell phone number must be 11 digits!"},
        {"15123456789-1234567", false, "Invalid phone number!"},
        {"13123456789-", false, "Invalid phone number!"},
        {"", false, "Invalid phone number!"},
        {"131 2345 6789", false, "Numbers can only consist of digits or \"-\"!"},
        {"0012345678901", true, nullptr},
        {"01012345678", true, nullptr},
        {"010123456789-1234", true, nullptr},
        {"0101234567-12", false, "International number must be 11 or 12 digits!"},
        {"01012345678-1234567", false, "Member code must have 1-6 digits!"},
        {"21012345678", false, "Invalid phone number!"},
        {"1312345", false, "Invalid phone number!"},
    };
    for (const auto& c : cases) {
        // A new slot for each row, because a valid number leaves the slot as it was and an older
        // message would spoil the next result.
        std::optional<std::string> slot;
        EXPECT_EQ(KTTool::checkMobilePhone(c.number, slot), c.valid) << c.number;
        // Success needs its own branch: an empty optional does not compare equal to a null
        // character pointer.
        if (c.message) {
            EXPECT_EQ(slot, c.message) << c.number;
        } else {
            EXPECT_EQ(slot, std::nullopt) << c.number;
        }
    }
    std::optional<std::string> held = std::string("earlier");
    // This number passed above, yet the result is false because the slot already holds a message,
    // which is kept. A caller has to pass an empty slot to judge a single number.
    EXPECT_FALSE(KTTool::checkMobilePhone("13123456789", held));
    EXPECT_EQ(held, "earlier");
}

TEST(KTTool, CheckPhoneMessages) {
    // Plain digits are accepted from 7 to 22 characters, both ends included, so 6 and 23 fail.
    // Plus signs and hyphens are allowed, but spaces and brackets are refused with a message of
    // their own.
    const struct {
        std::string number;
        bool valid;
        const char* message;
    } cases[] = {
        {"1234567", true, nullptr},
        {"+86-10-12345678", true, nullptr},
        {std::string(22, '1'), true, nullptr},
        {std::string(23, '1'), false, "number_required_len"},
        {"123456", false, "number_required_len"},
        {"", false, "Invalid phone number!"},
        {"12345 67", false, "number_required"},
        {"(010)12345", false, "number_required"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> slot;
        EXPECT_EQ(KTTool::checkPhone(c.number, slot), c.valid) << c.number;
        if (c.message) {
            EXPECT_EQ(slot, c.message) << c.number;
        } else {
            EXPECT_EQ(slot, std::nullopt) << c.number;
        }
    }
    std::optional<std::string> held = std::string("earlier");
    // As with checkMobilePhone, a message already in the slot makes a good number fail and is not
    // replaced.
    EXPECT_FALSE(KTTool::checkPhone("1234567", held));
    EXPECT_EQ(held, "earlier");
}

TEST(KTTool, OutOfTextNumberLimitShowsTheKeyWithoutATableText) {
    // The shipped table has no text for the key, so the key itself shows.
    EXPECT_EQ(KTTool::getOutOfTextNumberLimit(20), "Number of enter");
}

TEST(KTTool, SmallTextAndDeviceTools) {
    DeviceLocale restore;
    ASSERT_TRUE(platform::setDefaultLocale("zh_CN"));
    EXPECT_TRUE(KTTool::checkIfIsChinaLanguage());
    ASSERT_TRUE(platform::setDefaultLocale("zh_TW"));
    // Taiwan's locale counts as well as the mainland's, so the language decides and not the
    // region.
    EXPECT_TRUE(KTTool::checkIfIsChinaLanguage());
    ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    EXPECT_FALSE(KTTool::checkIfIsChinaLanguage());

    EXPECT_FALSE(KTTool::checkWrongCall());
    const std::string uuid = KTTool::generateUUID();
    EXPECT_TRUE(platform::matchesRegex(uuid, "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")) << uuid;
    // Two calls in a row must differ, so the value cannot be cached or fixed.
    EXPECT_NE(uuid, KTTool::generateUUID());
    // The separators go and the digits keep their order and leading zeros, as in "05".
    EXPECT_EQ(KTTool::stringTimeFormatConversion("2024-12-31 15:05:09"), "20241231150509");
    EXPECT_EQ(KTTool::getAppIdentifier(), "com.morvane.vimbo");
    EXPECT_TRUE(KTTool::isValidateEmail("ann@example.cn"));
    // The domain needs a dot after the "@" part; "example" alone is refused.
    EXPECT_FALSE(KTTool::isValidateEmail("ann@example"));
}

TEST(KTTool, ImageUploadSizeFollowsTheScreensScale) {
    struct Case {
        ui::Float scale;
        KTTool::Size size;
    };
    // Scale 3 gives 500 just as scale 2 does, so the size is not simply 1000 divided by the scale.
    for (const Case& c : {Case{1, {1000, 1000}}, Case{2, {500, 500}}, Case{3, {500, 500}}}) {
        ui::Screen::main().setScale(c.scale);
        EXPECT_EQ(KTTool::getImageUploadSize(), c.size) << "scale " << c.scale;
    }
    // This test has no fixture to restore the shared screen, so it does so itself.
    ui::Screen::main().reset();
}

class KTToolTimeTest : public MainLoopTest {};

TEST_F(KTToolTimeTest, CheckCurTimeLaterForMinute) {
    // Ten minutes are 600 seconds, and a time exactly that far ahead already counts as later; 599
    // seconds does not.
    EXPECT_TRUE(KTTool::checkCurTimeLaterForMinute(10, now() + 600));
    EXPECT_TRUE(KTTool::checkCurTimeLaterForMinute(10, now() + 601));
    EXPECT_FALSE(KTTool::checkCurTimeLaterForMinute(10, now() + 599));
    EXPECT_TRUE(KTTool::checkCurTimeLaterForMinute(-5, now()));
    advance(60);
    // now() is read after the clock has moved, so this is the same instant as 600 seconds ahead at
    // the start. With a minute gone only 540 seconds remain, and the answer turns false.
    EXPECT_FALSE(KTTool::checkCurTimeLaterForMinute(10, now() + 540));
}

TEST(KTToolPaths, PreCreatePathMakesTheFoldersUnderDocuments) {
    SandboxHome home;
    const std::string documents = platform::Sandbox::documentsPath();
    namespace fs = std::filesystem;

    // A last component with an extension is taken as a file name: its folders are made, but the
    // file itself is not.
    EXPECT_EQ(KTTool::preCreatePath("images/2024/a.jpg"), documents + "/images/2024/a.jpg");
    EXPECT_TRUE(fs::is_directory(documents + "/images/2024"));
    EXPECT_FALSE(fs::exists(documents + "/images/2024/a.jpg"));

    // Without an extension the last component is a folder too and is created with the rest.
    EXPECT_EQ(KTTool::preCreatePath("cache/voice"), documents + "/cache/voice");
    EXPECT_TRUE(fs::is_directory(documents + "/cache/voice"));

    // The doubled slash collapses in both the returned path and the folders on disk.
    EXPECT_EQ(KTTool::preCreatePath("a//b/c.txt"), documents + "/a/b/c.txt");
    EXPECT_TRUE(fs::is_directory(documents + "/a/b"));

    EXPECT_EQ(KTTool::getAbsolutePath("x/y.png"), documents + "/x/y.png");
}

TEST(KTToolPaths, PreCreatePathRefusesPathsOutOfDocuments) {
    SandboxHome home;
    namespace fs = std::filesystem;
    // Covers climbing out directly, climbing out after going down, and an absolute path. "a/.."
    // resolves to the documents folder itself and is refused as well.
    for (const char* path : {"../escape/x.txt", "a/../../escape/b", "..", "/tmp/vimbo-escape/x", "a/.."}) {
        EXPECT_EQ(KTTool::preCreatePath(path), std::nullopt) << path;
    }
    // Documents lies directly under the home folder, so this is where "../escape" would land. A
    // refused path must not leave folders behind.
    EXPECT_FALSE(fs::exists(home.path() + "/escape"));
    EXPECT_FALSE(fs::exists("/tmp/vimbo-escape"));

    // A file where a folder should be.
    ASSERT_TRUE(home.write("Documents/taken", "x"));
    // The folder "inner" cannot be made beneath a regular file, and that failure is reported as
    // nullopt, like a refused path.
    EXPECT_EQ(KTTool::preCreatePath("taken/inner/x.jpg"), std::nullopt);
}

TEST(KTTool, SendAndReceiveTokens) {
    // The C++ literal ends in two real backslashes, which together become one token; each of the
    // other special characters gets its own.
    EXPECT_EQ(KTTool::checkSendString("<b>&%$^~\\\\"),
              "SC_XIOYUHAO_LESSbSC_DAYUHAO_MORESC_YUHAO_ANDSC_BAIFENHAO_PERCENTSC_MEIYUANFUHAO_DOLLAR"
              "SC_MICIHAO_POWERSC_BOLANGHAO_WAVESC_ZHUANYIFUHAO_CHANGE");
    // Only a pair of backslashes is a token; a lone one passes unchanged.
    EXPECT_EQ(KTTool::checkSendString("a\\b"), "a\\b");
    // Pairs are taken from the left: of three backslashes the first two become the token and the
    // third stays.
    EXPECT_EQ(KTTool::checkSendString("\\\\\\"), "SC_ZHUANYIFUHAO_CHANGE\\");
    for (const char* text : {"", "plain 文本", "<a href=\"x\">100% & $5 ^_^ ~</a>", "C:\\\\dir\\\\file", "<<>>"}) {
        // Decoding must undo encoding exactly, including repeated characters, text without tokens
        // and characters outside ASCII.
        EXPECT_EQ(KTTool::checkReceiveString(KTTool::checkSendString(text)), text) << text;
    }
    // A token is replaced wherever it stands, and the spaces around it are kept.
    EXPECT_EQ(KTTool::checkReceiveString("1 SC_XIOYUHAO_LESS 2"), "1 < 2");
}
