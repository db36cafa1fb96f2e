// The hall's online affairs and directories against the sandbox, through
// the application's hall exchange and its readers.
#include <gtest/gtest.h>

#include "app/hall/affairs/guide_rows.h"
#include "app/hall/affairs/theme_pages.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/hall_sandbox_fixture.h"

namespace {

using SandboxOnlineAffairsTest = HallSandboxTest;

// Each reply supplies the parameters of the next request: a theme's unit name and its page's type
// select the matter list, and each matter's F_GUID selects the guide. Only the themes of page
// index 1 are followed this far.
TEST_F(SandboxOnlineAffairsTest, ThemesMattersAndGuidesReadAsTheScreensExpect) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto themes = exchange(HallOperations::kThemes, {{"flag", "0"}});
    ASSERT_TRUE(themes.succeeded());
    const auto pages = ThemePages::read(themes.reply.data());
    EXPECT_EQ(pages.pages[0].records.size(), 6u);
    EXPECT_EQ(pages.pages[1].records.size(), 3u);
    EXPECT_EQ(pages.pages[2].records.size(), 3u);
    // Each theme's icon is served.
    const std::string icon = pages.pages[1].records[0]["PIC_URL"].stringValue();
    platform::HttpRequest get;
    get.url = icon;
    const auto fetched = platform::HttpClient::sendSync(get);
    // The response is dereferenced below, so a fetch without one ends the test here and prints the
    // icon's address.
    ASSERT_TRUE(fetched.response) << icon;
    EXPECT_EQ(fetched.response->status, 200) << icon;
    EXPECT_EQ(fetched.response->header("Content-Type"), "image/png");

    for (const auto& theme : pages.pages[1].records) {
        auto matters = exchange(HallOperations::kMatterList,
                                {{"id", theme["F_UNITNAME"].stringValue()}, {"type", pages.pages[1].type}});
        ASSERT_TRUE(matters.succeeded());
        // The lower bound also keeps the inner loop from being skipped: with an empty list the
        // guide checks below would pass without running.
        EXPECT_GE(matters.reply.data().count(), 2u);
        for (const auto& matter : matters.reply.data().items()) {
            auto guide = exchange(HallOperations::kMatterInfo, {{"F_GUID", matter["F_GUID"].stringValue()}});
            ASSERT_TRUE(guide.succeeded());
            const auto rows = GuideRows::read(guide.reply.data());
            EXPECT_EQ(rows.steps.size(), 3u);
            EXPECT_EQ(rows.conditions.size(), 2u);
            EXPECT_EQ(rows.materials.size(), 3u);
            ASSERT_TRUE(rows.phone);
            // The phone row must hold a single number. A joined value such as "a、b" would contain
            // the separator and fail.
            EXPECT_EQ(rows.phone->find("、"), std::string::npos);
        }
    }
}

TEST_F(SandboxOnlineAffairsTest, AnApplicationIsStoredForTheSignedInResidentOnly) {
    // This has to run before the sign-in. The same matter succeeds afterwards, so the refusal
    // comes from the absent resident and not from the matter.
    EXPECT_EQ(exchange(HallOperations::kMatterStore, {{"sxid", "M001"}}).kind, HallOutcome::Kind::Refused);
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto stored = exchange(HallOperations::kMatterStore, {{"sxid", "M001"}});
    ASSERT_TRUE(stored.succeeded());
    // newsxid identifies the new application, not the matter. It is the key of the stored row,
    // whose matter_guid must be the M001 that was sent.
    const std::string guid = stored.reply.data()["newsxid"].stringValue();
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(server.sandbox().database().scalar("SELECT matter_guid FROM hall_applications WHERE guid = ?", {guid}),
              "M001");
    // With a resident signed in, an unknown matter gives Unconfirmed rather than Refused, so
    // callers can tell the two failures apart.
    EXPECT_EQ(exchange(HallOperations::kMatterStore, {{"sxid", "nope"}}).kind, HallOutcome::Kind::Unconfirmed);
}

TEST_F(SandboxOnlineAffairsTest, DepartmentsHaveAPageAChatAndPhones) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto list = exchange(HallOperations::kDepartmentList, {{"flag", "0"}});
    ASSERT_TRUE(list.succeeded());
    ASSERT_EQ(list.reply.data()["data"].count(), 6u);
    for (const auto& department : list.reply.data()["data"].items()) {
        auto info = exchange(HallOperations::kDepartmentInfo, {{"orgid", department["F_UNITNAME"].stringValue()}});
        ASSERT_TRUE(info.succeeded());
        // The reply is an array read by position: element 0 carries departList and element 2
        // carries chatList.
        const std::string account = info.reply.data()[2]["chatList"]["account"].stringValue();
        // The account comes from the hall's reply but must exist in the messaging hub, or a chat
        // opened from the department page would have nobody to reach.
        EXPECT_TRUE(server.sandbox().hub()->hasAccount(account)) << account;
        EXPECT_TRUE(info.reply.data()[0]["departList"]["dep_info"].isString());
        HallFields bar{{"depId", department["F_UNITNAME"].stringValue()}};
        bar.set("mark", 0);
        auto user = exchange(HallOperations::kDepartmentUser, bar);
        ASSERT_TRUE(user.succeeded());
        // Two operations name the department's chat account, and they must agree for every
        // department.
        EXPECT_EQ(user.reply.data()["account"].stringValue(), account);
    }
    auto departmentPhones = exchange(HallOperations::kPhoneList, {{"type", "0"}});
    EXPECT_EQ(departmentPhones.reply.data().count(), 3u);
    auto hotlines = exchange(HallOperations::kPhoneList, {{"type", "1"}});
    // This one is asserted because the next line indexes the first hotline. That count is of the
    // numbers inside one entry, not of entries.
    ASSERT_EQ(hotlines.reply.data().count(), 2u);
    EXPECT_EQ(hotlines.reply.data()[0]["telllist"].count(), 3u);
}

}  // namespace
