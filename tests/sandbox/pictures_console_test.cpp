// The built program against a sandbox, as a new user looks at it: log in,
// "城市服务" (the side menu's twelve services) and "我的生活" (the hub's rows),
// a shot of each. Every service and row shows its pictogram: its disc in the
// picture's own colour with the glyph's colour inside it, not a plain dot.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "platform/image/bitmap.h"
#include "platform/image/image_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

std::optional<platform::Bitmap> decodeFile(const std::string& path) {
    const auto bytes = platform::readFile(path);
    if (!bytes) return std::nullopt;
    return platform::decodeImage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

Rgb at(const platform::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The two colours of a pictogram: the most frequent opaque colour (its disc)
// and the most frequent one clearly apart from it (its glyph).
std::optional<std::pair<Rgb, Rgb>> discAndGlyph(const platform::Bitmap& picture) {
    std::vector<std::pair<Rgb, int>> counts;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.pixel(x, y)[3] < 250) continue;
            const Rgb c = at(picture, x, y);
            auto it = std::find_if(counts.begin(), counts.end(), [&](auto& e) { return distance(e.first, c) <= 8; });
            if (it == counts.end()) counts.push_back({c, 1});
            else ++it->second;
        }
    std::sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second > b.second; });
    if (counts.empty()) return std::nullopt;
    for (auto& [c, n] : counts)
        if (distance(c, counts[0].first) > 80) return std::make_pair(counts[0].first, c);
    return std::nullopt;
}

// Where the shot shows `disc`, whether the glyph's colour shows inside it.
// `near`: how far a shown colour may be from the picture's (the side menu's
// panel lays its items on at 80 % over the page).
::testing::AssertionResult showsPictogram(const platform::Bitmap& shot, const std::string& name, Rgb disc, Rgb glyph,
                                          int near) {
    long n = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (distance(at(shot, x, y), disc) <= near) {
                ++n;
                sx += x;
                sy += y;
            }
    if (n < 150) return ::testing::AssertionFailure() << name << ": its colour covers only " << n << " pixels of the shot";
    const double cx = sx / n, cy = sy / n, r = std::sqrt(n / 3.14159) * 1.3;
    long inside = 0;
    for (int y = std::max(0, int(cy - r)); y < std::min(shot.height, int(cy + r)); ++y)
        for (int x = std::max(0, int(cx - r)); x < std::min(shot.width, int(cx + r)); ++x)
            if (std::hypot(x - cx, y - cy) <= r && distance(at(shot, x, y), glyph) <= near + 10) ++inside;
    // Over the panel, near colours of two services run together: a looser share.
    if (inside < n / (near > 30 ? 40 : 10))
        return ::testing::AssertionFailure() << name << ": a plain dot at (" << cx << ", " << cy << "), " << inside
                                             << " glyph pixels in " << n;
    return ::testing::AssertionSuccess();
}

using SandboxPictures = SandboxConsoleFixture;

TEST_F(SandboxPictures, TheSideMenuAndTheHubShowTheirPictograms) {
    const std::string sideShot = home.file("side.png");
    const std::string hubShot = home.file("hub.png");
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                   "wait 1\n"
                                   "tap 城市服务\n"
                                   "wait 1\n"
                                   "shot " + sideShot + "\n"
                                   "screen\n"
                                   // A menu item closes the menu; back from it to the home page.
                                   "tap 云支付\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 我的生活\n"
                                   "wait 2\n"
                                   "shot " + hubShot + "\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(output);
    ASSERT_FALSE(contains(*output, "\nerror:")) << *output;
    const std::string resources = platform::Bundle::locateResources();
    struct Shot {
        const std::string& file;
        std::vector<const char*> pictures;
        int near;
    };
    const Shot shots[] = {
        {sideShot, {"side_pyq", "side_zwt", "side_dxl", "side_zvq", "side_e", "side_ayw", "side_tcg", "side_ypay",
                    "side_qnm", "side_alx", "side_Vimbocg", "side_search"}, 56},
        {hubShot, {"tongzhi", "baoliao", "my xiaoqu", "myqianbao", "mychaxun", "zinv", "myhealth"}, 20},
    };
    for (const Shot& s : shots) {
        const auto shot = decodeFile(s.file);
        ASSERT_TRUE(shot) << s.file;
        for (const char* name : s.pictures) {
            const auto picture = decodeFile(resources + "/" + name + "@2x.png");
            ASSERT_TRUE(picture) << name;
            const auto colours = discAndGlyph(*picture);
            ASSERT_TRUE(colours) << name << " is one colour";
            EXPECT_TRUE(showsPictogram(*shot, name, colours->first, colours->second, s.near));
        }
    }
}

}  // namespace
