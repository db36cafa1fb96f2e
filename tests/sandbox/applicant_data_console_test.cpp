// The built program against a sandbox, as a new user keeps the applicant
// data: log in, complete the data the hall asks for (the form then opens
// affair tracking), then change them in the editor. Until the personal hub and
// the profile are built, the console's `open` stands for their "我的办事" and
// "办事资料" rows: it opens the forms through the same opener entries.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxApplicantData = SandboxConsoleFixture;

TEST_F(SandboxApplicantData, ANewUserCompletesAndChangesTheApplicantData) {
    const std::string shot = home.file("form.png");

    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                   "wait 1\n"
                                   "open 完善办事资料\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "type f1 林晓\n"
                                   "type f2 林晓\n"
                                   "type f3 北门路8号\n"
                                   "type f4 13800000001\n"
                                   "shot " + shot + "\n"
                                   "tap 提交\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "open 办事资料\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "type f3 2楼\n"
                                   "tap 提交\n"
                                   "wait 2\n"
                                   "open 办事资料\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // The completing form, under its own title.
    const std::string form = screenAt(out, 0);
    EXPECT_TRUE(contains(form, "(CompleteUserInfo)")) << out;
    EXPECT_TRUE(contains(form, "\"完善办事资料\"")) << out;
    // Saved: the form gives way to affair tracking, which it was opened for.
    EXPECT_TRUE(contains(screenAt(out, 1), "(QueryMainVC)")) << out;
    EXPECT_FALSE(contains(screenAt(out, 1), "(CompleteUserInfo)")) << out;
    EXPECT_FALSE(contains(out, "QueryMainVC is not built yet")) << out;
    // The editor shows the saved values, then the changed address.
    const std::string editor = screenAt(out, 2);
    EXPECT_TRUE(contains(editor, "(ChangViewController)")) << out;
    for (const char* value : {"\"林晓\"", "\"北门路8号\"", "\"13800000001\""})
        EXPECT_TRUE(contains(editor, value)) << value << "\n---\n" << out;
    EXPECT_TRUE(contains(screenAt(out, 3), "\"北门路8号2楼\"")) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace
