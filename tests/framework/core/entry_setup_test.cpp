// The framework's entry: the set-up of the host application's user, its
// registration thread, the keys, the bar colour and the bike thresholds.
#include <chrono>
#include <condition_variable>
#include <thread>
#include <mutex>
#include <optional>

#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::UserDefaults;

// Drives the entry that takes the host's account, and the setters for keys, bar colour and bike
// thresholds beside it. An accepted account is stored at once together with the start values,
// while registration runs on its own thread and sets the login states from the server's answer.
// Tests therefore call joinRegistrationThreads() before they read those states or the recorded
// requests. The login state lives in two stores, a newer and an older one, and the tests follow
// both. SetUp switches the log type to 1 so that rejection messages reach the memory sink.
class FrameworkEntry : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKSharedLogObject::setZKLogType(1);
    }
    // The type is set through a static call, so it goes back to 0 here, before the base removes
    // the home.
    void TearDown() override {
        ZKSharedLogObject::setZKLogType(0);
        FrameworkTest::TearDown();
    }
    // The data member is null in every reply built here, so the result code alone has to decide
    // whether a registration counts.
    void answerRegistration(const char* code) {
        server.route("GET", "/zk-vimbo/user/register",
                     FakeHttpReply::json(std::string(R"({"resultCode":")") + code + R"(","data":null})"));
    }
    // The newer state is kept under "zkUserLoginState" and the older one under
    // "zkUserLoginStates". The keys differ by the last letter only, so take care which one a test
    // sets.
    static bool newLoginState() { return ZKUserLocalObject::getUserLoginState(); }
    static bool oldLoginState() { return ZKOldUserInfoObject::getUserLoginStates(); }
};

TEST_F(FrameworkEntry, RejectedAccountsOnlyLogOutAndLog) {
    struct Case {
        std::optional<std::string> account;
        const char* message;
    };
    // No account, an empty one and the texts "(null)" and "<null>" all count as empty. The last
    // two have ten and twelve digits, one short of and one beyond the eleven required.
    const Case cases[] = {
        {std::nullopt, "Lumetra：用户帐号位空"},      {std::string(), "Lumetra：用户帐号位空"},
        {std::string("(null)"), "Lumetra：用户帐号位空"}, {std::string("<null>"), "Lumetra：用户帐号位空"},
        {std::string("1380000000"), "Lumetra：用户帐号不符合要求"},
        {std::string("138000000012"), "Lumetra：用户帐号不符合要求"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.value_or("none"));
        // Both states start as true, so the checks below show that a rejected account lowers the
        // newer one and leaves the older one alone.
        UserDefaults::standard().setBool("zkUserLoginState", true);
        UserDefaults::standard().setBool("zkUserLoginStates", true);
        log->clear();
        ZKPubSharedService::initZKPubSharedServiceByUserAccount(c.account);
        EXPECT_FALSE(newLoginState());
        EXPECT_TRUE(oldLoginState());  // the old state waits for a registration
        EXPECT_TRUE(log->contains(c.message)) << log->text();
        // A rejected account must leave no trace: neither the account and its type nor the city
        // and position that an accepted one seeds.
        for (const char* key : {"zkUserCurrentType", "zkCityLastCityCode", "zkCityPoint_gpsLast", "vimboLoginAccount",
                                "countryGpsCityCode", "zkUserAccountType"})
            EXPECT_TRUE(UserDefaults::standard().object(key).isAbsent()) << key;
    }
    // Joining first gives a thread started by mistake the time to send its request, so the zero
    // count below means something.
    ZKPubSharedService::joinRegistrationThreads();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FrameworkEntry, TheStartValuesOfTheLogSwitchPrintNothing) {
    // Undoes the type 1 from SetUp. The account "123" has the wrong length and would be reported
    // with the log on, so the silence comes from the switch.
    ZKSharedLogObject::setZKLogType(0);
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("123"));
    EXPECT_FALSE(log->contains("Lumetra")) << log->text();
}

TEST_F(FrameworkEntry, AnyElevenCharactersAreAnAccountAndRegisterSigned) {
    answerRegistration("000000");
    // The length is counted in characters, not bytes: the third account has eleven characters but
    // takes 33 bytes in UTF-8. Blanks and letters pass too.
    for (const std::string account : {"13800000004", "ab cd ef gh", "一二三四五六七八九十一"}) {
        SCOPED_TRACE(account);
        // Drops the requests of the account before, so the count of one below and requests()[0]
        // belong to this account.
        server.clearRequests();
        ZKPubSharedService::initZKPubSharedServiceByUserAccount(account);
        EXPECT_FALSE(newLoginState());  // until the registration answers
        // The account can be read from the service and from both stored keys without waiting for
        // the registration.
        EXPECT_EQ(ZKPubSharedService::getZKUserAccount(), account);
        EXPECT_EQ(UserDefaults::standard().stringForKey("zkUserCurrentAccountForvimbo"), account);
        EXPECT_EQ(UserDefaults::standard().stringForKey("vimboLoginAccount"), account);
        EXPECT_EQ(UserDefaults::standard().integerForKey("zkUserAccountType"), 3);
        // The request and the login states below come from the registration thread, so they are
        // settled only after this join.
        ZKPubSharedService::joinRegistrationThreads();
        EXPECT_TRUE(newLoginState());
        EXPECT_TRUE(oldLoginState());
        ASSERT_EQ(server.requestCount(), 1u);
        const auto request = server.requests()[0];
        const auto query = fields(request.query);
        EXPECT_EQ(query.at("username"), account);
        EXPECT_EQ(query.at("utype"), "3");
        // The signature is worked out again from the random string the request itself carried, so
        // it matches whatever value was drawn. The password enters it as an MD5 hash, inside the
        // outer one.
        EXPECT_EQ(query.at("verifystring"),
                  expectedVerify(account, query.at("randomstring"), setting("frameworkHostPassword")));
        // The account travels escaped: no blank or raw byte in the address.
        EXPECT_EQ(request.query.find(' '), std::string::npos) << request.query;
    }
}

TEST_F(FrameworkEntry, TheFirstSetUpSeedsCityAndPositionAndLaterOnesKeepThem) {
    // The test never joins the registrations itself, as nothing it checks depends on their
    // answers. The fixture's TearDown waits for them.
    answerRegistration("000000");
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000001"));
    EXPECT_EQ(ZKCityLocalObject::getLastCityCode(), "0571");
    auto last = ZKCityLocalObject::getLastLocation();
    // Stops the test here if no position was seeded, since the lines below dereference it.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, "我的位置");
    EXPECT_EQ(last->pointType, 0u);
    EXPECT_FLOAT_EQ(last->lat, 30.2741f);
    EXPECT_FLOAT_EQ(last->lon, 120.1551f);
    EXPECT_EQ(ZKOldCountryLocalObject::getLastLocCityName(), "维萨市");
    EXPECT_EQ(ZKOldCountryLocalObject::getLastLocCityCode(), "0571");
    // The older store keeps the position as texts under its own names, with "build" for the name
    // and "type" for the point type.
    const auto oldLast = ZKOldUserInfoObject::getUserLastLocation();
    EXPECT_EQ(oldLast["build"].text(), "我的位置");
    EXPECT_EQ(oldLast["type"].text(), "0");
    EXPECT_EQ(oldLast["lat"].text(), "30.274099");  // the 32-bit value, six decimals
    // The very first set-up hands the old store no account yet.
    EXPECT_FALSE(ZKOldUserInfoObject::getUserName());

    // Replaces the seeded 0571, so the second set-up shows that an existing city code is kept and
    // not seeded again.
    ZKCityLocalObject::setLastCityCode(std::string("0572"));
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000002"));
    EXPECT_EQ(ZKCityLocalObject::getLastCityCode(), "0572");
    EXPECT_EQ(ZKCityLocalObject::getLastLocation()->name, "我的位置");
    // The second hands over the account the first one stored.
    EXPECT_EQ(ZKOldUserInfoObject::getUserName(), "13800000001");
    EXPECT_EQ(UserDefaults::standard().stringForKey("zkLoginAccount"), "13800000001");
}

TEST_F(FrameworkEntry, FailedRegistrationsLeaveBothStatesFalse) {
    // Set to true so that the false after the join can only come from the failed registration.
    UserDefaults::standard().setBool("zkUserLoginStates", true);
    answerRegistration("900003");
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000001"));
    EXPECT_TRUE(oldLoginState());
    ZKPubSharedService::joinRegistrationThreads();
    EXPECT_FALSE(newLoginState());
    EXPECT_FALSE(oldLoginState());

    // A server that is gone.
    UserDefaults::standard().setBool("zkUserLoginStates", true);
    // The first registration has already been joined, so none is in flight when the server goes
    // away. The next one meets a dead address and must end like a rejected one.
    server.stop();
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000001"));
    ZKPubSharedService::joinRegistrationThreads();
    EXPECT_FALSE(newLoginState());
    EXPECT_FALSE(oldLoginState());
}

// The newest set-up decides: an older account's registration that answers
// last must not sign the newer account in.
TEST_F(FrameworkEntry, ASupersededRegistrationWritesNothing) {
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by the mutex. The handler waits on this flag and not on the notification alone, so a
    // release that comes before the wait is not lost.
    bool open = false;
    // The handler captures the locals by reference, so it must be done before the test returns.
    // Joining the registrations further down sees to that.
    server.route("GET", "/zk-vimbo/user/register", [&](const FakeHttpRequest& request) {
        if (fields(request.query).at("username") == "13800000001") {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return open; });
            // The older account gets the successful answer and the newer one a rejection. If the
            // late success were obeyed, both states would end up true.
            return FakeHttpReply::json(R"({"resultCode":"000000"})");
        }
        return FakeHttpReply::json(R"({"resultCode":"900002"})");
    });
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000001"));
    // Waits until the first registration has reached the server, so it is certainly under way when
    // the second set-up supersedes it.
    ASSERT_TRUE(server.waitForRequests(1, 5));
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000002"));
    ASSERT_TRUE(server.waitForRequests(2, 5));
    // The second answer lands first, then the first is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    // Must come before the join: the first registration cannot finish while its handler is held.
    released.notify_all();
    ZKPubSharedService::joinRegistrationThreads();
    EXPECT_FALSE(newLoginState());
    EXPECT_FALSE(oldLoginState());
    EXPECT_EQ(ZKPubSharedService::getZKUserAccount(), "13800000002");
}

TEST_F(FrameworkEntry, KeysColourAndBikeThresholds) {
    // The speech set-up is shared by the whole process, so it is cleared here and again after the
    // speech checks.
    platform::speech::SpeechUtility::reset();
    // An empty key is stored and reads back as "", but it does not set up the speech service. Only
    // the real key below does.
    ZKPubSharedService::setZKSpeechKey(std::string());
    EXPECT_EQ(ZKPubSharedService::getZKSpeechKey(), "");
    EXPECT_FALSE(platform::speech::SpeechUtility::isSetUp());
    ZKPubSharedService::setZKSpeechKey(std::string("5a1b2c3d"));
    EXPECT_TRUE(platform::speech::SpeechUtility::isSetUp());
    EXPECT_EQ(platform::speech::SpeechUtility::appId(), "5a1b2c3d");
    EXPECT_EQ(platform::speech::SpeechUtility::timeoutMilliseconds(), 20000);
    auto synthesizer = platform::speech::SpeechSynthesizer::sharedInstance();
    EXPECT_EQ(synthesizer->parameter("speed"), "50");
    EXPECT_EQ(synthesizer->parameter("voice_name"), "xiaoyan");
    EXPECT_EQ(synthesizer->parameter("sample_rate"), "8000");
    platform::speech::SpeechUtility::reset();

    // A missing map key stays missing, unlike the empty speech key above, which reads back as an
    // empty string.
    ZKPubSharedService::setZKMapViewkey(std::nullopt);
    EXPECT_FALSE(ZKPubSharedService::getZKMapViewKey());
    ZKPubSharedService::setZKMapViewkey(std::string("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(ZKPubSharedService::getZKMapViewKey(), "0123456789abcdef0123456789abcdef");

    EXPECT_EQ(ZKSharedLocalObject::getNaviBackGroundHexColor(), "000000");
    ZKPubSharedService::setNaviBackGroundColorWithHex(std::string("47c9bc"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("zkSharedNaviBackGroundColor"), "47c9bc");
    // Passing no colour brings back the default "000000" in place of the colour set before.
    ZKPubSharedService::setNaviBackGroundColorWithHex(std::nullopt);
    EXPECT_EQ(ZKSharedLocalObject::getNaviBackGroundHexColor(), "000000");

    // The order is least and most for borrowing, least and most for returning, then the two
    // reminders. The four numbers differ, so a swapped pair would show.
    ZKPubSharedService::setZKBikeDoworkParam(1, 9, 2, 8, true, false);
    EXPECT_EQ(UserDefaults::standard().integerForKey("zkBikeDoworkMinBorrowCount"), 1);
    EXPECT_EQ(UserDefaults::standard().integerForKey("zkBikeDoworkMaxBorrowCount"), 9);
    EXPECT_EQ(UserDefaults::standard().integerForKey("zkBikeDoworkMinReturnCount"), 2);
    EXPECT_EQ(UserDefaults::standard().integerForKey("zkBikeDoworkMaxReturnCount"), 8);
    EXPECT_TRUE(ZKBikeDoworkLocalObject::getBorrowCountRemind());
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getReturnCountRemind());
    // The reminder that is off must be stored as a real boolean, which reading false does not
    // prove by itself.
    EXPECT_TRUE(UserDefaults::standard().object("zkBikeDoworkReturnRemind").isBoolean());
}

}  // namespace
