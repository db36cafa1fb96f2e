// Drives the built program through its standard input, as a script piped
// into it would.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/program_pipe.h"
#include "tests/support/sandbox_home.h"

namespace {

// A city server that accepts the account 10001 with the password "s3cret",
// and the settings of a home that point at it.
struct CityServers {
    FakeHttpServer city;
    FakeHttpServer identity;

    explicit CityServers(const SandboxHome& home) {
        city.route("POST", "/city/city/kqmuser.cw", [](const FakeHttpRequest& request) {
            if (request.formField("model.user_pwd") != "s3cret")
                return FakeHttpReply::json(R"({"result":"1","message":"密码错误"})");
            return FakeHttpReply::json(R"({"result":"0","model.pkid":"501","model.user_account":"10001",)"
                                       R"("model.user_phone":"13800000001","model.hxusername":"10001",)"
                                       R"("model.hxuserpasswd":"im-pw","model.token":"t-501",)"
                                       R"("model.version":"1.0.0","model.lowestversionno":"1.0.0"})");
        });
        city.route("POST", "/city/city/kqmuserlink.cw", FakeHttpReply::json(R"({"result":"1"})"));
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
        EXPECT_TRUE(home.write("settings.json", "{\"cityServerBase\": \"" + city.baseUrl() +
                                                    "/city\", \"identityServiceBase\": \"" + identity.baseUrl() +
                                                    "/ca\"}"));
    }
};

// The text after the first occurrence of `marker` (empty when it is missing).
std::string after(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}


}  // namespace

// A new user's first road: the first-run pictures, the entry page, then a
// login against a city server and messaging hub that the script sets up.
TEST(ConsolePipe, NewUserLogsInThroughTheConsole) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    CityServers servers(home);

    const std::string shot = home.file("frame.png");
    const auto output = runProgram(home,
                                   "wait 1\n"
                                   "screen\n"
                                   "scroll v1 320 0\n"
                                   "scroll v1 320 0\n"
                                   "tap b1\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "hub register 10001 im-pw\n"
                                   "type f1 10001\n"
                                   "type f2 wrong\n"
                                   "tap 登录\n"
                                   "wait 1\n"
                                   "type f2 s3cret\n"
                                   "tap 登录\n"
                                   "wait 2\n"
                                   // No region yet: the region chooser comes over the home
                                   // page; back takes the whole city.
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "shot " + shot + "\n"
                                   "quit\n");
    ASSERT_TRUE(output);
    const std::string& out = *output;
    for (const char* part : {"(KQ_NewFeatures)", "(KQ_MainGuideViewController)", "placeholder \"Vimbo号/手机号码\"",
                             "hub: ok", "密码错误", "(KQ_CitySelectionViewController)", "(KQ_MainSlideViewController)", "button \"主页\"", "(640×1136 pixels)",
                             "Vimbo: stopped\n"})
        EXPECT_TRUE(contains(out, part)) << part << "\n---\n" << out;
    // The password shows only where the script's own line is echoed, never in
    // the log of the request.
    std::size_t shown = 0;
    for (auto at = out.find("s3cret"); at != std::string::npos; at = out.find("s3cret", at + 1)) ++shown;
    EXPECT_EQ(shown, 1u) << out;

    // The picture is the logged-in frame: the phone's size, and its grey page
    // behind the pages.
    const auto bytes = platform::readFile(shot);
    ASSERT_TRUE(bytes);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_EQ(bitmap->height, 1136);
}

TEST(ConsolePipe, EndOfInputEndsTheProgram) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    const auto output = runProgram(home, "screen\nno-such-command\n");
    ASSERT_TRUE(output);
    EXPECT_TRUE(contains(*output, "> no-such-command\nerror: unknown command \"no-such-command\"")) << *output;
    EXPECT_TRUE(contains(*output, "Vimbo: stopped")) << *output;
}

// The whole road as a new user scripts it, with no waits: the first-run
// pages, the entry page, the login, the logged-in frame, a login from another
// device and back to the entry page, which is where the next start begins.
TEST(ConsolePipe, AScriptWithoutWaitsGoesFromTheFirstRunToTheFrameAndBack) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    CityServers servers(home);
    const auto output = runProgram(home,
                                   "screen\n"
                                   "scroll v1 320 0\n"
                                   "scroll v1 320 0\n"
                                   "tap b1\n"
                                   "hub register 10001 im-pw\n"
                                   "type f1 10001\n"
                                   "type f2 s3cre\n"
                                   "key f2 backspace\n"
                                   "clear f2\n"
                                   "type f2 s3cret\n"
                                   "tap 登录\n"
                                   // No region yet: back takes the whole city in the chooser.
                                   "back\n"
                                   "screen\n"
                                   "tap 我的生活\n"
                                   "tap 主页\n"
                                   "hub inject 10001 loginFromOtherDevice\n"
                                   "alert 0\n"
                                   "screen\n"
                                   "quit\n");
    ASSERT_TRUE(output);
    const std::string& out = *output;
    EXPECT_FALSE(contains(out, "error:")) << out;
    EXPECT_TRUE(contains(out, "scroll v1: page 2 of 3")) << out;
    const std::string entry = after(out, "> tap b1\n");
    EXPECT_TRUE(contains(entry, "(KQ_MainGuideViewController)")) << out;
    EXPECT_TRUE(contains(after(out, "> tap 登录\n"), "(KQ_CitySelectionViewController)")) << out;
    const std::string frame = after(out, "> back\n");
    EXPECT_TRUE(contains(frame, "(KQ_MainSlideViewController)")) << out;
    // The alert is on the screen printed before its button is pressed.
    const std::string alert = after(out, "> hub inject 10001 loginFromOtherDevice\n");
    EXPECT_LT(alert.find("\n  alert \""), alert.find("> alert 0")) << out;
    EXPECT_TRUE(contains(after(out, "> alert 0\n"), "(KQ_MainGuideViewController)")) << out;

    const auto again = runProgram(home, "screen\nquit\n");
    ASSERT_TRUE(again);
    EXPECT_TRUE(contains(*again, "(KQ_MainGuideViewController)")) << *again;
    EXPECT_FALSE(contains(*again, "(KQ_MainSlideViewController)")) << *again;
}

TEST(ConsolePipe, AnUnknownOptionPrintsTheUsageAndStartsNothing) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    for (const char* options : {"--bogus", "-x", "extra", "--view", "--view nope", "--view 70000", "--view=-1"}) {
        SCOPED_TRACE(options);
        const auto output = runProgram(home, "screen\n", {.options = options, .exitCode = 2, .limitSeconds = 30});
        ASSERT_TRUE(output);
        EXPECT_TRUE(contains(*output, "usage: Vimbo [--home DIR]")) << *output;
        EXPECT_FALSE(contains(*output, "screen")) << *output;
    }
    const auto help = runProgram(home, "", {.options = "--help", .exitCode = 0, .limitSeconds = 30});
    ASSERT_TRUE(help);
    EXPECT_TRUE(contains(*help, "usage: Vimbo [--home DIR]")) << *help;
}
