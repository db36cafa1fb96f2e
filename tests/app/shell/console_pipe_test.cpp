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

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// A new user's first road: the first-run pictures, the entry page, then a
// login against a city server and messaging hub that the script sets up.
TEST(ConsolePipe, NewUserLogsInThroughTheConsole) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    FakeHttpServer city;
    city.route("POST", "/city/city/kqmuser.cw", [](const FakeHttpRequest& request) {
        if (request.formField("model.user_pwd") != "s3cret")
            return FakeHttpReply::json(R"({"result":"1","message":"密码错误"})");
        return FakeHttpReply::json(R"({"result":"0","model.pkid":"501","model.user_account":"10001",)"
                                   R"("model.user_phone":"13800000001","model.hxusername":"10001",)"
                                   R"("model.hxuserpasswd":"im-pw","model.token":"t-501",)"
                                   R"("model.version":"1.0.0","model.lowestversionno":"1.0.0"})");
    });
    city.route("POST", "/city/city/kqmuserlink.cw", FakeHttpReply::json(R"({"result":"1"})"));
    FakeHttpServer identity;
    identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
    ASSERT_TRUE(home.write("settings.json", "{\"cityServerBase\": \"" + city.baseUrl() +
                                                "/city\", \"identityServiceBase\": \"" + identity.baseUrl() +
                                                "/ca\"}"));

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
