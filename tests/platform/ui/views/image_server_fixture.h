#pragma once

#include "platform/net/http_client.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "tests/platform/ui/views/png_of.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

// A picture server for the views that load their images from an address:
// "/red.png" (4×3), "/slow.png" (2×2, after 0.3 s), "/blue@2x.png" (8×8),
// "/page.html" (not a picture), and nothing else; the image cache empty on
// both ends of each test.
class ImageServerTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ui::ImageCache::shared().clearMemory();
        server.route("GET", "/red.png", FakeHttpReply::text(200, pngOf(ui::Color::red(), {4, 3}), "image/png"));
        FakeHttpReply slow = FakeHttpReply::text(200, pngOf(ui::Color::green(), {2, 2}), "image/png");
        slow.delay = 0.3;
        server.route("GET", "/slow.png", slow);
        server.route("GET", "/page.html", FakeHttpReply::text(200, "<html>not a picture</html>", "text/html"));
        server.route("GET", "/blue@2x.png", FakeHttpReply::text(200, pngOf(ui::Color::blue(), {8, 8}), "image/png"));
    }
    void TearDown() override {
        // No download may finish into the next test.
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 5.0);
        runUntilIdle();
        ui::ImageCache::shared().clearMemory();
        MainLoopTest::TearDown();
    }

    SandboxHome home;
    FakeHttpServer server;
    ui::ImagePtr placeholder = ui::Image::fromColor(ui::Color::gray(), {1, 1});
};
