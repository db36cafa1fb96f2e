// The bicycle back office's rental-record page in the sandbox.
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

// Fetches the rental page for a phone number with a blocking GET and checks the HTML as plain
// text. The suite shares one server, and SetUp must point the settings at it before page() reads
// the base address from them.
class SandboxRentalRecords : public MainLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_TRUE(server_ && server_->started());
        server_->pointSettingsHere();
    }
    // The phone goes into the URL as given, so callers percent-encode it themselves. A failed
    // request yields "no reply".
    static std::string page(const std::string& phone) {
        const auto result = platform::HttpClient::sendSync(platform::HttpRequest::get(
            platform::Settings::shared().string("bikeBackOfficeBase") +
            "/morlask/bike.php?s=/home/BikeLendRevert/revertBike/phone/" + phone));
        return result.ok() ? result.response->body : "no reply";
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    SandboxHome home;
    static inline std::unique_ptr<SandboxServer> server_;
};

TEST_F(SandboxRentalRecords, EachRiderSeesTheirOwnRentalsNewestFirst) {
    const auto linxiao = page("13800000001");
    EXPECT_EQ(count(linxiao, "<li>"), 3u) << linxiao;
    // A smaller offset means higher on the page, so the rental of the 16th must precede that of
    // the 14th.
    EXPECT_LT(linxiao.find("2026-12-16 08:09:47"), linxiao.find("2026-12-14 08:12:05"));
    EXPECT_EQ(count(page("13800000002"), "<li>"), 5u);
    EXPECT_NE(page("13800000009").find("暂无租车记录"), std::string::npos);
}

TEST_F(SandboxRentalRecords, WhatThePageShowsIsEscaped) {
    const auto odd = page("%3Cscript%3E");
    EXPECT_EQ(odd.find("<script>"), std::string::npos);
    // "no reply" would pass the check above; this one proves the phone was really echoed.
    EXPECT_NE(odd.find("&lt;script&gt;"), std::string::npos);
}

}  // namespace
