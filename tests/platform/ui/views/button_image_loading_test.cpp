/*
 * Loads button pictures by URL from a test HTTP server and checks what the button shows before,
 * during and after each load. The server and the placeholder image come from the ImageServerTest
 * fixture. Loads finish on the main loop, so a test starts one, runs the loop until the button or
 * the HTTP client reaches the expected state, and only then looks at the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/http_client.h"
#include "platform/ui/button.h"
#include "platform/ui/image_cache.h"
#include "tests/support/fake_http_server.h"
#include "tests/platform/ui/views/image_server_fixture.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace ui;

namespace {

using ButtonImageLoading = ImageServerTest;

TEST_F(ButtonImageLoading, PlaceholderUntilLoadedThenTheStatesPicture) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setImageWithURL(server.url("/red.png"), ControlState::Normal, placeholder);
    EXPECT_EQ(button->imageForState(ControlState::Normal), placeholder);
    EXPECT_FALSE(button->hasLoadedImage(ControlState::Normal));
    ASSERT_TRUE(runUntil([&] { return button->hasLoadedImage(ControlState::Normal); }));
    EXPECT_EQ(button->imageForState(ControlState::Normal)->size(), Size(4, 3));
    // The loaded flag belongs to one state and does not fall back to Normal as pictures do.
    EXPECT_FALSE(button->hasLoadedImage(ControlState::Highlighted));
    // A picture set by hand is not a loaded one; a cached one loads at once.
    button->setImage(placeholder, ControlState::Normal);
    EXPECT_FALSE(button->hasLoadedImage(ControlState::Normal));
    // The earlier load left this picture in the cache, so the check follows without running the
    // loop.
    button->setImageWithURL(server.url("/red.png"), ControlState::Normal, nullptr);
    EXPECT_TRUE(button->hasLoadedImage(ControlState::Normal));
}

TEST_F(ButtonImageLoading, FailuresKeepThePlaceholderAndALaterLoadWins) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    for (const char* path : {"/page.html", "/missing.png"}) {
        button->setImageWithURL(server.url(path), ControlState::Normal, placeholder);
        // A failed load never sets the loaded flag, so the wait is for the client to have no
        // running request; the idle run then lets work still queued on the main loop finish before
        // the checks.
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
        runUntilIdle();
        EXPECT_EQ(button->imageForState(ControlState::Normal), placeholder) << path;
        EXPECT_FALSE(button->hasLoadedImage(ControlState::Normal));
    }
    button->setImageWithURL(server.url("/slow.png"), ControlState::Normal, placeholder);
    // The second request for the same state replaces the first. Waiting for the client to go quiet
    // gives a late answer from the slow one its chance to overwrite the picture.
    button->setImageWithURL(server.url("/red.png"), ControlState::Normal, placeholder);
    runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
    runUntilIdle();
    EXPECT_EQ(button->imageForState(ControlState::Normal)->size(), Size(4, 3));
}

TEST_F(ButtonImageLoading, AButtonGoneBeforeItsPictureIsNotTouched) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setImageWithURL(server.url("/slow.png"), ControlState::Normal, placeholder);
    // This drops the test's own reference while the load is under way; the loader must still end
    // with nothing pending.
    button.reset();
    runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
    runUntilIdle();
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0u);
}

}  // namespace
