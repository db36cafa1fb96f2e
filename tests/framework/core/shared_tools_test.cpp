// The shared tools: colours, distances, null checks, coordinates, model and
// dictionary mapping, times, the bar pieces and the log switch.
#include <cmath>

#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/city/zk_map_point_attr_object.h"
#include "framework/core/users/zk_old_user_point.h"
#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "platform/date/date_settings.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;
using FrameworkSharedTools = FrameworkTest;

// Several of these helpers exist in two or three classes, and the tests put the same input through
// the copies so that they cannot drift apart. The helpers are static and keep no object between
// calls. What they do share is process-wide state: the clock, the default locale, the user
// defaults and the log switches. Tests set that state before the call, and those that change the
// locale or the switches put it back at the end.
TEST_F(FrameworkSharedTools, HexColoursOfAllThreeCopies) {
    struct Case {
        const char* text;
        int r, g, b;
        bool clear;
    };
    // Surrounding space and a leading "#" or "0x" are removed, and then exactly six characters
    // must remain; "47c9b" has five, "zz c9bc" seven and "47c9bc00" eight. Each pair is read by
    // itself: 47 is 71, c9 is 201 and bc is 188. An unreadable pair counts as 0, so "zzc9bc" is
    // still an opaque colour.
    const Case cases[] = {
        {"47c9bc", 71, 201, 188, false}, {"#47C9BC", 71, 201, 188, false}, {"  0x47c9bc\n", 71, 201, 188, false},
        {"47c9b", 0, 0, 0, true},        {"#47c9b", 0, 0, 0, true},         {"zz c9bc", 0, 0, 0, true},
        {"zzc9bc", 0, 201, 188, false},  {"47c9bc00", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        for (const auto& colour : {ZKSharedLocalObject::colorWithHexString(c.text),
                                   ZKOldSharedInterface::colorWithHexString(c.text),
                                   ZKInfSharedObject::colorWithHexString(c.text)}) {
            EXPECT_EQ(colour.a == 0, c.clear) << c.text;
            // For clear colours the table's 0, 0, 0 is only filler, so the channels are not
            // compared.
            if (c.clear) continue;
            EXPECT_EQ(ui::Color::toByte(colour.r), c.r) << c.text;
            EXPECT_EQ(ui::Color::toByte(colour.g), c.g) << c.text;
            EXPECT_EQ(ui::Color::toByte(colour.b), c.b) << c.text;
        }
    }
}

TEST_F(FrameworkSharedTools, DistancesUseTheFrameworksPi) {
    EXPECT_EQ(ZKSharedLocalObject::distanceFromPointX(30.27f, 120.15f, 30.27f, 120.15f), 0.0f);
    // One degree along the equator. With pi as 3.14 and a radius of 6378137 m this is 3.14 / 180 *
    // 6378137, about 111263 m. The exact pi would give about 111319 and miss the tolerance of 1,
    // so a more precise constant changes the results.
    EXPECT_NEAR(ZKSharedLocalObject::distanceFromPointX(0, 0, 0, 1), 111263, 1);
    EXPECT_NEAR(ZKInfSharedObject::distanceFromPointX(0, 0, 0, 1), 111263, 1);
    EXPECT_NEAR(ZKOldSharedInterface::distanceFromPointX({0, 0}, {0, 1}), 111263, 1);
    EXPECT_DOUBLE_EQ(ZKInfSharedObject::rad(180), 3.14);
}

TEST_F(FrameworkSharedTools, NullChecksAndSmallParsers) {
    // Besides real nulls and empty text, the printed forms "<null>" and "(null)" count as null.
    for (const Value& empty : {Value(), Value::null(), Value(""), Value("<null>"), Value("(null)")})
        EXPECT_TRUE(ZKSharedLocalObject::checkStringisNULL(empty)) << empty.description();
    // The bare word "null", a blank, the number 0 and an empty object all count as content; a
    // caller who wants to reject blanks must trim first.
    for (const Value& full : {Value("null"), Value(" "), Value(0), Value::object()})
        EXPECT_FALSE(ZKSharedLocalObject::checkStringisNULL(full)) << full.description();
    EXPECT_TRUE(ZKOldSharedInterface::checkStringisNULL(std::optional<std::string>()));
    EXPECT_TRUE(ZKOldSharedInterface::checkNSDictionaryIsNull(Value::null()));
    EXPECT_FALSE(ZKOldSharedInterface::checkNSDictionaryIsNull(Value::object()));

    // Longitude comes first in the text. Both parts stay text, and without a comma there is no
    // result rather than half of one.
    EXPECT_EQ(ZKOldSharedInterface::getCutCoordByNSString(std::string("120.15,30.27")),
              *Value::parseJSON(R"({"lon":"120.15","lat":"30.27"})"));
    EXPECT_TRUE(ZKOldSharedInterface::getCutCoordByNSString(std::string("120.15")).isAbsent());
    EXPECT_TRUE(ZKOldSharedInterface::getCutCoordByNSString(std::string("(null)")).isAbsent());

    // Text that is no time gives 0, the same as a difference of under a minute. Month 13 or hour
    // 99 is not rolled over into the next year or day.
    EXPECT_EQ(ZKSharedLocalObject::getDiffrenceTime("not a time"), 0);
    EXPECT_EQ(ZKSharedLocalObject::getDiffrenceTime("2023-13-45 99:00:00"), 0);
    // Now is 2023-11-15 06:13:20 in the device's zone.
    EXPECT_EQ(ZKSharedLocalObject::getDiffrenceTime("2023-11-15 06:11:30"), 1);
    // The time lies 100 seconds ahead, and -100 / 60 is cut toward zero to -1. Likewise the 110
    // seconds before give 1.
    EXPECT_EQ(ZKSharedLocalObject::getDiffrenceTime("2023-11-15 06:15:00"), -1);
    // The offset is in seconds: -86400 is one day back.
    EXPECT_EQ(ZKSharedLocalObject::getPasteTimeStr("yyyyMMdd", -86400), "20231114");
}

TEST_F(FrameworkSharedTools, ModelsMapToAndFromDictionaries) {
    ZKOldUserPoint old;
    // A key is matched with its first letter raised and the rest lowered, so "TYPE" finds setType.
    // The number 30.27 is stored as text, and cityName is skipped because this model has no such
    // property.
    ZKInfSharedObject::dictionaryToEntity(*Value::parseJSON(R"({"build":"阳光花园","lat":30.27,"cityName":"维萨市",
                                                             "TYPE":"1","address":["not","text"]})"),
                                          &old);
    EXPECT_EQ(old.build, "阳光花园");
    EXPECT_EQ(old.lat, "30.27");
    EXPECT_EQ(old.type, "1");
    EXPECT_FALSE(old.address);  // a list is no text
    // The way back writes every property: the unset address becomes null, and lon, which the input
    // lacked, stays an empty text.
    EXPECT_EQ(ZKInfSharedObject::getObjectData(old),
              *Value::parseJSON(R"({"build":"阳光花园","address":null,"lat":"30.27","lon":"","type":"1"})"));

    ZKMapPointAttrObject point;
    // These coordinates are floats. "30.5x" is read up to the first character that does not fit,
    // giving 30.5, while "inf" ends up as 0 and not as infinity.
    ZKInfSharedObject::dictionaryToEntity(*Value::parseJSON(R"({"name":"家","lat":"30.5x","lon":"inf",
                                                             "cityName":"维萨市","citycode":"0571"})"),
                                          &point);
    EXPECT_EQ(point.name, "家");
    EXPECT_EQ(point.lat, 30.5f);
    EXPECT_EQ(point.lon, 0.0f);
    // "setCityname" and "setCitycode" name no property ("setCityName"…).
    EXPECT_EQ(point.cityName, "");
    EXPECT_EQ(point.cityCode, "");
    // A null dictionary or a null target must simply do nothing; the test fails here only if a
    // call crashes.
    ZKInfSharedObject::dictionaryToEntity(Value::null(), &point);
    ZKInfSharedObject::dictionaryToEntity(Value::object(), nullptr);
}

TEST_F(FrameworkSharedTools, TheSigningTimeIsGregorianAsciiWhateverTheLocale) {
    const std::string locale = platform::defaultLocale();
    // Each locale would spoil the time in its own way: Arabic digits, the Buddhist year 2566 for
    // 2023, or a year counted by Japanese era.
    for (const char* deviceLocale : {"ar_EG", "th_TH@calendar=buddhist", "ja_JP@calendar=japanese"}) {
        platform::setDefaultLocale(deviceLocale);
        auto address = ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string("/zk-vimbo"),
                                                        std::string("/bicycle"), 3, std::string("a"), std::string("p"));
        // An EXPECT, not an ASSERT, because leaving the test early would skip restoring the locale
        // below and affect later tests.
        EXPECT_NE(address.data.text().find("randomstring=20231115061320&"), std::string::npos)
            << deviceLocale << " " << address.data.text();
    }
    platform::setDefaultLocale(locale);
}

TEST_F(FrameworkSharedTools, NeitherTheSignatureNorABuiltInPasswordReachesTheLog) {
    const std::string password = zk::settings::hostPassword();
    auto address = ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string("/zk-vimbo"),
                                                    std::string("/bicycle"), 3, std::string("13800000001"), password);
    // The 13 is the length of "verifystring=". The signature is the last parameter, so the rest of
    // the address is its value.
    const std::string verify = address.data.text().substr(address.data.text().find("verifystring=") + 13);
    // The secrets are already joined into one plain string, so it is the log that has to remove
    // them.
    platform::logInfo("sent " + address.data.text() + " with " + password + " and " + zk::settings::anonymousPassword());
    EXPECT_FALSE(log->contains(verify)) << log->text();
    EXPECT_FALSE(log->contains(password)) << log->text();
    EXPECT_FALSE(log->contains(zk::settings::anonymousPassword())) << log->text();
    // Proves that the line was written at all; on an empty log the three checks above would pass
    // without meaning anything.
    EXPECT_TRUE(log->contains("username=13800000001")) << log->text();
}

TEST_F(FrameworkSharedTools, BarPiecesShowTheBundlePictures) {
    // The bar's colour is read from the defaults as hex text, so it must be stored before the bar
    // is created. The c9 is the 201 checked below.
    platform::UserDefaults::standard().setString("zkSharedNaviBackGroundColor", "47c9bc");
    auto status = ZKOldSharedInterface::createNaviBarStatus();
    EXPECT_EQ(status->frame(), ui::Rect(0, 0, 320, 20));
    EXPECT_EQ(ui::Color::toByte(status->backgroundColor().g), 201);
    // The title fits between two squares of 47 on a width of 320: it starts at 47 and ends at 273,
    // which leaves 47 on the right.
    auto title = ZKInfSharedObject::createNaviBarTitle("路况", ui::Rect(47, 20, 226, 47));
    EXPECT_EQ(title->text(), "路况");
    for (const auto& button : {ZKInfSharedObject::createNaviBarBackBtn(), ZKOldSharedInterface::createNaviBarBackBtn()}) {
        EXPECT_EQ(button->frame(), ui::Rect(0, 20, 47, 47));
        EXPECT_TRUE(button->imageForState(ui::ControlState::Normal));
    }
    EXPECT_TRUE(ZKOldSharedInterface::getBundleImage("page_back"));
    EXPECT_TRUE(ZKInfSharedObject::getImageFromBundle(0, std::string("ZKNavi_back"), 0));
    // Only the last argument differs from the call above. The answer is no image instead of a
    // substitute, so callers must check it.
    EXPECT_FALSE(ZKInfSharedObject::getImageFromBundle(0, std::string("ZKNavi_back"), 2));
    EXPECT_TRUE(ZKSharedLocalObject::getImageFromBundleName(std::string("ZKVimbo"), 0, std::string("ZKNavi_back"), 3));
    EXPECT_FALSE(ZKSharedLocalObject::getImageFromBundleName(std::string("(null)"), 0, std::string("ZKNavi_back"), 2));
}

TEST_F(FrameworkSharedTools, TheLogSwitchPrintsByTypeAndMode) {
    struct Case {
        unsigned type, mode, message;
        bool shared, other;
    };
    // Type 0 prints nothing. With type 1 the two classes part: message 2 is printed by
    // ZKSharedLogObject alone, message 1 by both. With type 2 both print message 2, and neither
    // prints 99. Mode 1 silences the message that type 1 let through in mode 0.
    const Case cases[] = {
        {0, 0, 2, false, false}, {0, 0, 99, false, false}, {1, 0, 2, true, false}, {1, 0, 1, true, true},
        {2, 0, 2, true, true},   {2, 0, 99, false, false}, {1, 1, 2, false, false},
    };
    for (const auto& c : cases) {
        // Each class has its own setters for type and mode, so both are set to the same row.
        ZKSharedLogObject::setZKLogType(c.type);
        ZKSharedLogObject::setZKLogMode(c.mode);
        ZKLogObject::setZKLogType(c.type);
        ZKLogObject::setZKLogMode(c.mode);
        // Cleared for each row, since the same two texts are searched for every time.
        log->clear();
        ZKSharedLogObject::printfLogInfo("shared message", c.message);
        ZKLogObject::printfLogInfo("other message", c.message);
        EXPECT_EQ(log->contains("shared message"), c.shared) << c.type << "/" << c.mode << "/" << c.message;
        EXPECT_EQ(log->contains("other message"), c.other) << c.type << "/" << c.mode << "/" << c.message;
    }
    // The switches are static and outlive the test; type 0 leaves both classes silent for the
    // tests that follow.
    for (auto set : {&ZKSharedLogObject::setZKLogType, &ZKSharedLogObject::setZKLogMode, &ZKLogObject::setZKLogType,
                     &ZKLogObject::setZKLogMode})
        set(0);
}

}  // namespace
