// The built program against a sandbox, as a resident finds parking: the
// places around 阳光花园 with the first one's panel, another pin, route
// planning and back, a destination from the search and its history, and the
// map moved on.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxParkingConsole = SandboxConsoleFixture;

// The last screen outline in `out`.
std::string lastScreen(const std::string& out) {
    const std::size_t at = out.rfind("(ZKParkViewController)");
    return at == std::string::npos ? std::string() : out.substr(at);
}

// The handle at the head of the first outline line that holds `needle` and
// matches `pattern` ("" when none).
std::string handleOn(const std::string& outline, const std::string& needle, const std::string& pattern = "") {
    std::istringstream lines(outline);
    static const std::regex handle(R"(\[([a-z]+\d+)\])");
    for (std::string line; std::getline(lines, line);) {
        if (line.find(needle) == std::string::npos || line.find(pattern) == std::string::npos) continue;
        std::smatch found;
        if (std::regex_search(line, found, handle)) return found[1];
    }
    return {};
}

// The handle and title of the first pin not chosen.
std::pair<std::string, std::string> unselectedPin(const std::string& outline) {
    std::istringstream lines(outline);
    static const std::regex pin(R"re(\[(a\d+)\] marker "([^"]*)"$)re");
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, pin)) return {found[1], found[2]};
    }
    return {};
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST_F(SandboxParkingConsole, AResidentFindsParkingPlansARouteAndSearchesADestination) {
    const std::string shot = home.file("parking.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");

    // Around 阳光花园: the numbered pins, pin 1 chosen with its bubble, the panel.
    std::string page = lastScreen(
        consoleStep(program, {"location 30.2741 120.1551", "open 停车位", "wait 2", "screen"}, "(selected)"));
    EXPECT_EQ(count(page, "marker \""), 3u) << page;
    for (const char* place : {"阳光花园地下停车场", "文三路公共停车场", "阳光花园东门停车场"})
        EXPECT_NE(page.find(place), std::string::npos) << place << "\n" << page;
    EXPECT_NE(page.find("\"未知\""), std::string::npos) << page;
    EXPECT_NE(page.find("km"), std::string::npos) << page;
    EXPECT_NE(page.find("(selected)"), std::string::npos) << page;
    const auto [other, otherName] = unselectedPin(page);
    ASSERT_FALSE(other.empty()) << page;

    // Another pin: its panel.
    const std::string panelName = "label \"" + otherName + "\"";
    page = lastScreen(consoleStep(program, {"tap " + other, "wait 1", "screen"}, panelName));
    EXPECT_NE(page.find(other + "] marker \"" + otherName + "\" (selected)"), std::string::npos) << page;

    // Route planning, and back: the pins and the panel are there.
    consoleStep(program, {"tap 路线", "wait 2", "screen"}, "路线选择");
    page = lastScreen(consoleStep(program, {"back", "wait 2", "screen"}, "button \"路线\""));
    EXPECT_EQ(count(page, "marker \""), 3u) << page;
    EXPECT_NE(page.find(panelName), std::string::npos) << page;

    // A destination: the rows for "翠苑", one chosen, the map there with its parking.
    // (Each step waits for what only its own action brings: a step may still
    // see the screens that the one before asked for.)
    const std::string bar = handleOn(page, "输入目的地");
    ASSERT_FALSE(bar.empty()) << page;
    consoleStep(program, {"tap " + bar, "type " + bar + " 翠苑", "wait 2", "screen"}, "\"翠苑一区\" \"维萨市");
    page = lastScreen(consoleStep(program, {"tap 翠苑一区", "wait 3", "screen"}, "marker \"翠苑停车场\""));
    EXPECT_EQ(count(page, "marker \"翠苑停车场\""), 2u) << page;
    EXPECT_NE(page.find("map 30.2890,120.1320"), std::string::npos) << page;

    // The search bar again: the history holds it; cleared, it is stored empty.
    page = lastScreen(consoleStep(program, {"tap " + bar, "wait 1", "screen"}, "搜索历史"));
    EXPECT_NE(page.find("\"翠苑一区\" \"维萨市望舒区翠柏路 12 号\""), std::string::npos) << page;
    consoleStep(program, {"tap 清除历史纪录", "defaults zkParkHistoryList"}, "zkParkHistoryList: []");
    consoleStep(program, {"tap 返回", "defaults zkParkHistoryList"}, "zkParkHistoryList: []");

    // The map moved on 600 m from 阳光花园: new pins; 300 m more: no search.
    page = lastScreen(consoleStep(program, {"map 30.2741 120.1551", "wait 2", "map 30.2795 120.1551", "wait 2", "screen"},
                                  "文一路停车场"));
    EXPECT_NE(page.find("莫干山路停车场"), std::string::npos) << page;
    const std::size_t pins = count(page, "marker \"");
    page = lastScreen(consoleStep(program, {"map 30.2822 120.1551", "wait 2", "screen"}, "map 30.2822"));
    EXPECT_EQ(count(page, "marker \""), pins) << page;
    EXPECT_NE(page.find("文一路停车场"), std::string::npos) << page;
    consoleStep(program, {"shot " + shot}, "shot");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);

    const auto png = platform::readFile(shot);
    ASSERT_TRUE(png) << shot;
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/parking.png", *png);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
}

}  // namespace
