/*
 * Loads pictures into image views from a local HTTP server and checks where each one came from,
 * what the view shows meanwhile and what is left in the cache. A load goes to memory, then disk,
 * then the network, and the completion reports which of them answered. Network answers arrive
 * while the main loop runs, so those tests wait with runUntil, whereas cached answers are checked
 * straight after the call. Request counts on the server prove that downloads are shared or
 * avoided.
 */
#include "platform/ui/image_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/crypto/digest.h"
#include "platform/store/sandbox.h"
#include "tests/support/fake_http_server.h"
#include "tests/platform/ui/views/image_server_fixture.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace ui;

namespace {

using ImageLoading = ImageServerTest;

}  // namespace

TEST_F(ImageLoading, DownloadsOnceThenServesFromMemoryAndDisk) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 30});
    std::vector<ImageLoadResult> results;
    const std::string url = server.url("/red.png");
    view->setImageWithURL(url, placeholder, [&](const ImageLoadResult& r) { results.push_back(r); });
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(view->isLoadingImage());
    // Asserted and not just expected, because the lines below read results[0].
    ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
    ASSERT_TRUE(results[0].image);
    EXPECT_FALSE(results[0].error);
    EXPECT_EQ(results[0].cacheType, ImageCacheType::None);
    EXPECT_EQ(view->image(), results[0].image);
    EXPECT_EQ(view->image()->size(), (Size{4, 3}));
    EXPECT_FALSE(view->isLoadingImage());

    // The bytes are kept on disk under the MD5 of the address.
    const std::string path = platform::Sandbox::cachesPath() + "/images/" + platform::md5Hex(url);
    EXPECT_EQ(ImageCache::shared().diskPath(url), path);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    // A second view gets it at once from memory, a third from disk.
    auto second = std::make_shared<ImageView>();
    ImageCacheType type = ImageCacheType::None;
    // The loop is not run between this call and the check, so a memory hit must call the
    // completion before returning. The same holds for the disk hit below.
    second->setImageWithURL(url, placeholder, [&](const ImageLoadResult& r) { type = r.cacheType; });
    EXPECT_EQ(type, ImageCacheType::Memory);
    EXPECT_EQ(second->image(), results[0].image);
    // Only memory is emptied; the file stays, which leaves disk as the next source.
    ImageCache::shared().clearMemory();
    auto third = std::make_shared<ImageView>();
    third->setImageWithURL(url, placeholder, [&](const ImageLoadResult& r) { type = r.cacheType; });
    EXPECT_EQ(type, ImageCacheType::Disk);
    EXPECT_EQ(third->image()->size(), (Size{4, 3}));
    // Three views, one request: the second and third never reached the server.
    EXPECT_EQ(server.requestCount(), 1u);

    // "@2x" in the address makes a picture of half the pixel size in points.
    auto retina = std::make_shared<ImageView>();
    bool done = false;
    retina->setImageWithURL(server.url("/blue@2x.png"), nullptr, [&](const ImageLoadResult&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // 8 pixels at a scale of 2 make 4 points on each side.
    EXPECT_EQ(retina->image()->size(), (Size{4, 4}));
}

TEST_F(ImageLoading, ALaterLoadReplacesAPendingOne) {
    auto view = std::make_shared<ImageView>();
    int slowCalls = 0;
    bool fastDone = false;
    view->setImageWithURL(server.url("/slow.png"), placeholder, [&](const ImageLoadResult&) { ++slowCalls; });
    // Starting a new load on the same view drops the completion of the first one, so slowCalls has
    // to stay 0.
    view->setImageWithURL(server.url("/red.png"), placeholder, [&](const ImageLoadResult&) { fastDone = true; });
    ASSERT_TRUE(runUntil([&] { return fastDone; }));
    EXPECT_EQ(view->image()->size(), (Size{4, 3}));
    // Whatever the slow server does later, its picture never shows.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(slowCalls, 0);
    EXPECT_EQ(view->image()->size(), (Size{4, 3}));
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0u);

    // Two views waiting for one address share a single download.
    server.clearRequests();
    // Any copy left by the abandoned load above would answer without a request and spoil the count
    // of 1.
    ImageCache::shared().remove(server.url("/slow.png"));
    auto a = std::make_shared<ImageView>(), b = std::make_shared<ImageView>();
    int finished = 0;
    a->setImageWithURL(server.url("/slow.png"), nullptr, [&](const ImageLoadResult&) { ++finished; });
    b->setImageWithURL(server.url("/slow.png"), nullptr, [&](const ImageLoadResult&) { ++finished; });
    ASSERT_TRUE(runUntil([&] { return finished == 2; }));
    EXPECT_EQ(server.requestCount(), 1u);
    // The pointers are equal: both views hold the same decoded image.
    EXPECT_EQ(a->image(), b->image());
}

TEST_F(ImageLoading, FailuresKeepThePlaceholderAndCacheNothing) {
    // Four ways to fail: a path the server does not know, a good reply that is not a picture, a
    // port where no server of this test listens, and an empty address.
    const std::vector<std::string> urls = {server.url("/missing.png"), server.url("/page.html"),
                                           "http://127.0.0.1:1/none.png", ""};
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto view = std::make_shared<ImageView>();
        // Starts empty so that the wait works whether the completion runs inside the call or
        // later.
        std::optional<ImageLoadResult> result;
        view->setImageWithURL(url, placeholder, [&](const ImageLoadResult& r) { result = r; });
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(result->error);
        EXPECT_FALSE(result->image);
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(ImageCache::shared().diskContains(url));
    }

    // A view that goes away before the answer is never called.
    bool called = false;
    {
        auto view = std::make_shared<ImageView>();
        view->setImageWithURL(server.url("/slow.png"), nullptr, [&](const ImageLoadResult&) { called = true; });
    }
    // Outlasts the 0.3 s delay, so the reply has had time to come back after the view was
    // destroyed.
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(called);
}

TEST(ImageCacheMemory, DropsLeastRecentlyUsedBeyondItsLimit) {
    SandboxHome home;
    // A cache of its own, so the small limit set here does not stay on the shared one.
    ImageCache cache;
    const auto big = Image::fromColor(Color::red(), {10, 10});  // 400 bytes of pixels
    cache.setMemoryLimit(1000);
    cache.store("a", big, nullptr, false);
    cache.store("b", big, nullptr, false);
    EXPECT_TRUE(cache.imageFromMemory("a"));  // a is now the most recent
    // Two pictures cost 800 of the 1000 allowed; a third would make 1200, so one has to go.
    // Looking up "a" made "b" the oldest, and "b" is dropped.
    cache.store("c", big, nullptr, false);
    EXPECT_EQ(cache.memoryCount(), 2u);
    EXPECT_FALSE(cache.imageFromMemory("b"));
    EXPECT_TRUE(cache.imageFromMemory("a"));
    EXPECT_EQ(cache.memoryCost(), 800u);
    // Stored to disk as PNG when no bytes are given.
    EXPECT_TRUE(cache.store("d", big));
    // With memory empty, the next lookup can only be answered from the file. The second clearing
    // below shows in the same way that remove() deleted that file.
    cache.clearMemory();
    EXPECT_EQ(cache.imageForKey("d")->size(), (Size{10, 10}));
    cache.remove("d");
    cache.clearMemory();
    EXPECT_FALSE(cache.imageForKey("d"));
}
