/*
 * Drives the shared social service through registration, incoming URLs and profile requests, whose
 * answers are scripted per platform beforehand. The fixture starts each test with a fresh service
 * and three connections, made in the order Weibo, WeChat, QZone; the tests rely on that order and
 * on the ids given there. A profile answer arrives on a later turn of the main loop, so requests
 * go through a helper that drains the loop before handing the answer over.
 */
#include "platform/social/social_service.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/main_loop_fixture.h"

using platform::SocialPlatform;
using platform::SocialService;
using platform::SocialUser;
using platform::SocialUserResult;

namespace {

class SocialServiceTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        SocialService::resetShared();
        social().registerApp("a1b2c3d4e5f6");
        social().connectWeibo("1234567890", "secret-weibo", "https://example.invalid/sina2/callback");
        social().connectWeChat("wx0123456789abcdef", "secret-wechat");
        social().allowWebAuthorization(6);
        social().connectQZone("1104567890", "qqkey");
    }
    void TearDown() override {
        SocialService::resetShared();
        MainLoopTest::TearDown();
    }
    SocialService& social() { return SocialService::shared(); }

    // Returns nullopt when no answer has come by the time the loop is idle, which is why callers
    // assert on the result before reading it. The check before draining catches a callback that
    // runs inside getUserInfo itself.
    std::optional<SocialUserResult> ask(SocialPlatform platform) {
        std::optional<SocialUserResult> answer;
        social().getUserInfo(platform, [&](const SocialUserResult& r) { answer = r; });
        EXPECT_FALSE(answer) << "the answer comes on a later turn of the main loop";
        runUntilIdle();
        return answer;
    }
};

TEST_F(SocialServiceTest, RegistrationAndConnectionsAreRecordedInOrder) {
    EXPECT_EQ(social().registeredAppKey(), "a1b2c3d4e5f6");
    const auto connections = social().connections();
    // The list keeps the order of connecting, so index 1 is WeChat and index 2 is QZone.
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[0].platform, SocialPlatform::Weibo);
    EXPECT_EQ(connections[0].redirectUri, "https://example.invalid/sina2/callback");
    EXPECT_EQ(connections[1].appKey, "wx0123456789abcdef");
    EXPECT_EQ(connections[1].appSecret, "secret-wechat");
    EXPECT_EQ(connections[2].platform, SocialPlatform::QZone);
    EXPECT_TRUE(social().isWebAuthorizationAllowed(6));
    EXPECT_FALSE(social().isWebAuthorizationAllowed(1));
}

TEST_F(SocialServiceTest, OpenURLTakesOnlyTheSchemesOfItsConnections) {
    struct Case {
        const char* url;
        bool taken;
    };
    // Only the scheme decides. It is the WeChat id as it stands, "tencent" plus the QZone id, or
    // "wb" plus the Weibo key: 1104567890 is matched by tencent1104567890. An id further along in
    // the URL does not count, as the http case shows.
    const Case cases[] = {
        {"wx0123456789abcdef://pay/?returnKey=&ret=0", true},
        {"WX0123456789ABCDEF://oauth?code=1", true},  // schemes ignore case
        {"tencent1104567890://qzapp/mqzone/0", true},
        {"wb1234567890://response?id=1", true},
        {"wx0123456789abcdee://pay", false},  // another app's id
        {"ruvopay://h5quit?result=success", false},
        {"http://example.invalid/wx0123456789abcdef://", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(social().handleOpenURL(c.url, "com.example.source"), c.taken) << c.url;
    const auto opened = social().openedURLs();
    // Refused URLs are recorded too, so there is one entry for each case, malformed and empty ones
    // included. Entry 4 is the WeChat id with its last letter changed.
    ASSERT_EQ(opened.size(), std::size(cases));
    EXPECT_EQ(opened[0].sourceApplication, "com.example.source");
    EXPECT_TRUE(opened[0].handled);
    EXPECT_FALSE(opened[4].handled);

    // This scheme was refused in the table above; adding it is enough to have it accepted, with no
    // connection behind it.
    social().addURLScheme("ruvopay");
    EXPECT_TRUE(social().handleOpenURL("ruvopay://h5quit?result=success"));
}

TEST_F(SocialServiceTest, ProfileRequestsGetTheScriptedAnswer) {
    SocialUser user;
    user.uid = "OPENID-42";
    user.nickname = "小明";
    user.profileImage = "https://example.invalid/a.png";
    social().scriptUserInfo(SocialPlatform::QQ, SocialUserResult::success(user));
    social().scriptUserInfo(SocialPlatform::WeChat, SocialUserResult::cancelled());

    auto qq = ask(SocialPlatform::QQ);  // served by the QQ-space connection
    ASSERT_TRUE(qq);
    ASSERT_EQ(qq->state, SocialUserResult::State::Success);
    EXPECT_EQ(qq->user.uid, "OPENID-42");
    EXPECT_EQ(qq->user.nickname, "小明");
    // A successful answer is what marks the platform as authorized; the cancelled one below must
    // not.
    EXPECT_TRUE(social().hasAuthorized(SocialPlatform::QQ));

    auto wechat = ask(SocialPlatform::WeChat);
    ASSERT_TRUE(wechat);
    EXPECT_EQ(wechat->state, SocialUserResult::State::Cancelled);
    EXPECT_FALSE(social().hasAuthorized(SocialPlatform::WeChat));

    // The cancelled answer has been delivered, so the next request gets this newly scripted one,
    // with its code -3 passed through unchanged.
    social().scriptUserInfo(SocialPlatform::WeChat, SocialUserResult::failure(-3, "network down"));
    wechat = ask(SocialPlatform::WeChat);
    ASSERT_TRUE(wechat);
    EXPECT_EQ(wechat->state, SocialUserResult::State::Failed);
    EXPECT_EQ(wechat->errorCode, -3);

    auto weibo = ask(SocialPlatform::Weibo);  // connected, but nothing scripted
    ASSERT_TRUE(weibo);
    EXPECT_EQ(weibo->errorCode, platform::kSocialErrorNoAccount);
}

TEST_F(SocialServiceTest, APlatformNeverConnectedFailsEvenWhenScripted) {
    // The fixture's QZone connection also serves QQ, so the service is started afresh with WeChat
    // alone.
    SocialService::resetShared();
    social().connectWeChat("wx0123456789abcdef", "s");
    // The missing connection has to outweigh the script: this success is never delivered, and QQ
    // stays unauthorized.
    social().scriptUserInfo(SocialPlatform::QQ, SocialUserResult::success({}));
    auto qq = ask(SocialPlatform::QQ);
    ASSERT_TRUE(qq);
    EXPECT_EQ(qq->state, SocialUserResult::State::Failed);
    EXPECT_EQ(qq->errorCode, platform::kSocialErrorNotConnected);
    EXPECT_FALSE(social().hasAuthorized(SocialPlatform::QQ));
}

}  // namespace
