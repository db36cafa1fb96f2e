// Drives the built program through its standard input, as a script piped
// into it would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/support/sandbox_home.h"

namespace {

// The program sits beside the test folder of the build: build/…/tests/ and
// build/…/app/Vimbo.
std::string programPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / ".." / "app" / "Vimbo").lexically_normal().string();
}

// Runs the program with the script on its input; its output, or nullopt
// when it could not be started or did not end well.
std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script) {
    const std::string scriptPath = home.file("script.txt");
    if (!home.write("script.txt", script)) return std::nullopt;
    // A hung program fails the test instead of holding it.
    const std::string command = "timeout 30 '" + programPath() + "' --home '" + home.path() + "' < '" + scriptPath + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (status != 0) {
        ADD_FAILURE() << "exit status " << status << "\n" << output;
        return std::nullopt;
    }
    return output;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ConsolePipe, ScriptDrivesTheProgramAndItsScreenshot) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    const std::string shot = home.file("detail.png");
    const auto output = runProgram(home,
                                   "screen\n"
                                   "tap \"Show alert\"\n"
                                   "alert OK\n"
                                   "type f1 Ann\n"
                                   "no-such-command\n"
                                   "select 0 1\n"
                                   "shot " + shot + "\n"
                                   "quit\n"
                                   "tap Toast\n");
    ASSERT_TRUE(output);
    const std::string& out = *output;
    for (const char* part : {"> screen\nscreen \"Vimbo\" (SampleScreenController)\n",
                             "[f1] field \"\" placeholder \"Your name\"",
                             "alert \"Hello\" \"Pick an answer.\"",
                             "[l1] label \"Alert answered: OK\"",
                             "[l1] label \"Hello, Ann\"",
                             "> no-such-command\nerror: unknown command \"no-such-command\"",
                             "screen \"Weather\" (SampleDetailController)",
                             "(640×1136 pixels)",
                             "> quit\nVimbo: stopped\n"})
        EXPECT_TRUE(contains(out, part)) << part << "\n---\n" << out;
    // Nothing after quit ran.
    EXPECT_FALSE(contains(out, "> tap Toast")) << out;

    // The picture shows the detail screen: its grey background, its text.
    const auto bytes = platform::readFile(shot);
    ASSERT_TRUE(bytes);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 640);
    ASSERT_EQ(bitmap->height, 1136);
    const std::uint8_t* corner = bitmap->pixel(10, 1120);
    EXPECT_EQ(corner[0], 239);
    EXPECT_EQ(corner[1], 239);
    EXPECT_EQ(corner[2], 244);
    int dark = 0;
    for (int y = 2 * (64 + 24); y < 2 * (64 + 84); ++y)
        for (int x = 32; x < 400; ++x)
            if (bitmap->pixel(x, y)[0] < 80) ++dark;
    EXPECT_GT(dark, 200);  // "You picked Weather."
}

TEST(ConsolePipe, EndOfInputEndsTheProgram) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    const auto output = runProgram(home, "tap s1\n");
    ASSERT_TRUE(output);
    EXPECT_TRUE(contains(*output, "[s1] switch on")) << *output;
    EXPECT_TRUE(contains(*output, "Vimbo: stopped")) << *output;
}
