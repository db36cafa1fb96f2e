#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/support/program_session.h"

// A step of a console road in a running program: send the lines, then ask
// for the screen again and again until `marker` shows (at most about half a
// minute). The output since the step began.
inline std::string consoleStep(ProgramSession& program, const std::vector<std::string>& lines, const std::string& marker) {
    const std::size_t from = program.output().size();
    for (const auto& line : lines) program.send(line);
    for (int asked = 0; asked < 120; ++asked) {
        if (program.waitFor(marker, from, 0.25)) return program.output().substr(from);
        program.send("screen");
    }
    ADD_FAILURE() << marker << "\n---\n" << program.output().substr(from);
    return program.output().substr(from);
}

// From the first run's guide to the logged-in frame.
inline void consoleLogIn(ProgramSession& program, const std::string& account, const std::string& password) {
    consoleStep(program, {"wait 1", "scroll v1 320 0", "scroll v1 320 0", "tap b1", "wait 1", "screen"},
                "(KQ_MainGuideViewController)");
    consoleStep(program, {"type f1 " + account, "type f2 " + password, "tap 登录", "wait 2", "back", "screen"},
                "(KQ_MainSlideViewController)");
}

// A screenshot the program wrote: a PNG of the device's width in pixels,
// copied to $VIMBO_KEEP_SCREENSHOTS/<keptName> when that is set.
inline void expectScreenshot(const std::string& shot, const std::string& keptName, int width = 640) {
    const auto png = platform::readFile(shot);
    ASSERT_TRUE(png) << shot;
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/" + keptName, *png);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, width);
}
