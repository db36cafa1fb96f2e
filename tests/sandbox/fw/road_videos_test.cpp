// The sandbox's road videos over loopback: the seeded clips are listed with
// their roads, download as MP4 movies the player takes, and are listed only
// while their file is there (a restart makes a missing one again).
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "framework/roads/followed/zk_old_movie_server_object.h"
#include "framework/roads/followed/zk_old_road_for_server_object.h"
#include "platform/media/movie_player.h"
#include "platform/net/http_client.h"
#include "platform/store/atomic_file.h"
#include "platform/store/user_defaults.h"
#include "platform/value/value.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;

// Each test has its own server on a data directory that the fixture owns, so a test can restart
// the sandbox on the data it left.
class SandboxRoadVideos : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        data_ = std::filesystem::temp_directory_path() / ("road-videos-" + std::to_string(::getpid()));
        // The process id keeps test processes running side by side apart, but the tests of one
        // process share the path, so leftovers are cleared before the server starts.
        std::filesystem::remove_all(data_);
        start();
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserName("13800000001");
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
    }
    void TearDown() override {
        ZKPubSharedService::joinRegistrationThreads();
        // The server stops before its directory is deleted, so it cannot write into it or make
        // files anew during the removal.
        server_.reset();
        std::filesystem::remove_all(data_);
        home_.reset();
        MainLoopTest::TearDown();
    }
    void start() {
        // The old sandbox has to be gone before the new one opens the same directory. The
        // assignment alone would build the new one first and destroy the old one after it.
        server_.reset();
        server_ = std::make_unique<SandboxServer>(data_.string());
        ASSERT_TRUE(server_->started());
        server_->pointSettingsHere();
    }
    // The clips are made on a thread of the sandbox's after it started.
    bool clipsListed(const std::string& road, std::size_t count) {
        // Asks the server again until the count is exactly right. A failed request gives no list
        // and only means another try.
        return runUntil([&] {
            const auto list = ZKOldMovieServerObject::getMovielistByRoadID(road);
            return list && list->items().size() == count;
        }, 60);
    }
    static std::optional<std::string> download(const std::string& url) {
        platform::HttpRequest get;
        get.url = url;
        const auto fetched = platform::HttpClient::sendSync(get);
        // No response and any status but 200 both come back as nullopt.
        if (!fetched.response || fetched.response->status != 200) return std::nullopt;
        return fetched.response->body;
    }

    std::unique_ptr<SandboxHome> home_;
    std::unique_ptr<SandboxServer> server_;
    std::filesystem::path data_;
};

TEST_F(SandboxRoadVideos, SeededClipsAreListedAndPlay) {
    // Both waits come first because clips appear one by one; the counts below hold only once all
    // three are made.
    ASSERT_TRUE(clipsListed("R7", 2));
    ASSERT_TRUE(clipsListed("R14", 1));
    const auto roads = ZKOldRoadForServerObject::getUserCollectRoadList("0571");
    ASSERT_TRUE(roads);
    ASSERT_EQ(roads->items().size(), 3u);
    const auto& work = roads->items()[0];
    ASSERT_EQ(work["movielist"].items().size(), 2u);
    // A road without clips still has a movielist, an empty one.
    EXPECT_TRUE(roads->items()[1]["movielist"].items().empty());
    const auto similar = ZKOldRoadForServerObject::getLikeRoadList("0571");
    ASSERT_TRUE(similar);
    int withVideo = 0;
    for (const auto& road : similar->items()) withVideo += road["movielist"].items().empty() ? 0 : 1;
    EXPECT_EQ(withVideo, 1);
    // Two clips of R7 and one of R14 make the three of the city. An unknown city gets an empty
    // list, not a missing one.
    EXPECT_EQ(ZKOldMovieServerObject::getMovieListByCityCode(std::string("0571"))->items().size(), 3u);
    EXPECT_TRUE(ZKOldMovieServerObject::getMovieListByCityCode(std::string("0000"))->items().empty());

    const auto& video = work["movielist"].items()[0];
    EXPECT_FALSE(video["lat"].text().empty());
    EXPECT_NE(video["url"].text().find("/fw/zk-inf/files/"), std::string::npos);
    const auto bytes = download(video["url"].text());
    ASSERT_TRUE(bytes);
    const std::string path = (data_ / "downloaded.mp4").string();
    // The player opens a path, so the bytes are written out first. The file lies in the data
    // directory and goes with it in TearDown.
    ASSERT_TRUE(platform::writeFileAtomically(path, *bytes, 0600));
    auto player = platform::MoviePlayer::create(path);
    ASSERT_TRUE(player->prepareToPlay());
    ASSERT_TRUE(player->duration());
    // The clips last about four seconds; 3.8 to 4.2 is accepted.
    EXPECT_NEAR(*player->duration(), 4.0, 0.2);
    // A name that is not a clip finds nothing.
    EXPECT_FALSE(download(server_->address() + "/fw/zk-inf/files/..%2Fsandbox.db"));
    EXPECT_FALSE(download(server_->address() + "/fw/zk-inf/files/0123456789abcdef.mp4"));
}

TEST_F(SandboxRoadVideos, AMissingClipIsUnlistedUntilARestartMakesItAgain) {
    ASSERT_TRUE(clipsListed("R7", 2));
    auto first = ZKOldMovieServerObject::getMovielistByRoadID(std::string("R7"));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->items().size(), 2u);
    const std::string url = first->items()[0]["url"].text();
    // The part after the last slash is the file's name under files in the data directory.
    const std::string name = url.substr(url.rfind('/') + 1);
    // The file is removed behind the running server's back, so the next listing has to find out
    // for itself that it is gone.
    std::filesystem::remove(data_ / "files" / name);

    const auto left = ZKOldMovieServerObject::getMovielistByRoadID(std::string("R7"));
    ASSERT_TRUE(left);
    ASSERT_EQ(left->items().size(), 1u);
    // The clip that is left has to be the other one, not the entry whose file was removed.
    EXPECT_NE(left->items()[0]["url"].text(), url);
    EXPECT_FALSE(download(url));

    // The same data directory is used again, so the clip left over stays and only the missing one
    // has to be made. That takes time after the start, hence the wait below.
    start();
    ASSERT_TRUE(clipsListed("R7", 2));
    const auto again = ZKOldMovieServerObject::getMovielistByRoadID(std::string("R7"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->items().size(), 2u);
    EXPECT_NE(again->items()[0]["url"].text(), url);  // a new random name
    EXPECT_TRUE(download(again->items()[0]["url"].text()));
}

}  // namespace
