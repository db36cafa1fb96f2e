#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/bytes.h"
#include "platform/media/movie_export_session.h"
#include "platform/media/movie_file.h"
#include "platform/media/movie_player.h"
#include "platform/store/atomic_file.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

void box(Bytes& out, const char* type, const Bytes& body) {
    const auto size = static_cast<std::uint32_t>(8 + body.size());
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
}

void be32(Bytes& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A small movie file: ftyp, moov with a version-0 movie header, mdat.
Bytes movie(std::uint32_t timescale, std::uint32_t duration) {
    Bytes out;
    box(out, "ftyp", {'q', 't', ' ', ' ', 0, 0, 0, 0, 'q', 't', ' ', ' '});
    Bytes mvhd{0, 0, 0, 0};  // version 0, flags
    be32(mvhd, 0);           // created
    be32(mvhd, 0);           // modified
    be32(mvhd, timescale);
    be32(mvhd, duration);
    mvhd.resize(100, 0);
    Bytes moov;
    box(moov, "mvhd", mvhd);
    box(out, "moov", moov);
    box(out, "mdat", Bytes(64, 0xAB));
    return out;
}

class MovieTest : public MainLoopTest {
protected:
    std::string tmp(const std::string& name) { return home.file("tmp/" + name); }
    SandboxHome home;
};

TEST_F(MovieTest, ContainersAreRecognisedAndTheirDurationRead) {
    auto info = inspectMovie(movie(600, 1500));
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->duration.value_or(0), 2.5);
    Bytes noHeader;
    box(noHeader, "ftyp", Bytes(8, 0));
    box(noHeader, "mdat", Bytes(4, 0));
    ASSERT_TRUE(inspectMovie(noHeader));
    EXPECT_FALSE(inspectMovie(noHeader)->duration);

    Bytes cut = movie(600, 1500);
    cut.resize(cut.size() - 10);  // the last box claims more than there is
    EXPECT_FALSE(inspectMovie(cut));
    const std::string png = "\x89PNG\r\n\x1a\n0000";
    EXPECT_FALSE(inspectMovie({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}));
    EXPECT_FALSE(inspectMovie({}));
}

TEST_F(MovieTest, ExportCopiesAMovieAndFailsWithoutLeavingAPartialFile) {
    const Bytes source = movie(1000, 3000);
    ASSERT_TRUE(writeFileAtomically(tmp("picked.MOV"), source));
    ASSERT_TRUE(writeFileAtomically(tmp("note.txt"), std::string("not a movie")));
    EXPECT_TRUE(MovieExportSession::compatiblePresets(tmp("note.txt")).empty());
    EXPECT_TRUE(MovieExportSession::compatiblePresets(tmp("missing.MOV")).empty());
    const auto presets = MovieExportSession::compatiblePresets(tmp("picked.MOV"));
    ASSERT_NE(std::find(presets.begin(), presets.end(), kMoviePresetHighestQuality), presets.end());

    auto session = MovieExportSession::create(tmp("picked.MOV"), kMoviePresetHighestQuality);
    ASSERT_TRUE(session);
    session->setOutputPath(tmp("picked.mp4"));
    session->setOutputFileType(kMovieFileTypeMpeg4);
    session->setShouldOptimizeForNetworkUse(true);
    std::atomic<bool> completedOffMain{false};
    session->exportAsynchronously([&] { completedOffMain = !loop().isLoopThread(); });
    ASSERT_TRUE(session->waitUntilDone(5));
    EXPECT_EQ(session->status(), MovieExportSession::Status::Completed) << session->error().message;
    EXPECT_TRUE(completedOffMain);
    EXPECT_EQ(readFile(tmp("picked.mp4")), std::string(source.begin(), source.end()));

    // Exporting onto an existing file (here: the source itself) fails and
    // leaves both untouched, with no partial file beside them.
    auto onto = MovieExportSession::create(tmp("picked.mp4"), kMoviePresetHighestQuality);
    onto->setOutputPath(tmp("picked.mp4"));
    onto->exportAsynchronously({});
    ASSERT_TRUE(onto->waitUntilDone(5));
    EXPECT_EQ(onto->status(), MovieExportSession::Status::Failed);
    EXPECT_EQ(readFile(tmp("picked.mp4")), std::string(source.begin(), source.end()));

    auto notMovie = MovieExportSession::create(tmp("note.txt"), kMoviePresetHighestQuality);
    notMovie->setOutputPath(tmp("note.mp4"));
    notMovie->exportAsynchronously({});
    ASSERT_TRUE(notMovie->waitUntilDone(5));
    EXPECT_EQ(notMovie->status(), MovieExportSession::Status::Failed);
    EXPECT_EQ(notMovie->error().code, MediaError::Code::NotMovie);
    for (const auto& entry : fs::directory_iterator(home.file("tmp")))
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(tmp("note.mp4")));
    EXPECT_FALSE(MovieExportSession::create(tmp("picked.MOV"), "ultra"));
}

TEST_F(MovieTest, ThePlayerEndsAfterTheMovieOrAtOnceForAFileItCannotPlay) {
    ASSERT_TRUE(writeFileAtomically(tmp("v.mp4"), movie(1000, 2500)));
    ASSERT_TRUE(writeFileAtomically(tmp("bad.mp4"), std::string("garbage")));
    std::vector<MoviePlayer::Finish> finishes;
    auto player = MoviePlayer::create(tmp("v.mp4"));
    player->setFinishHandler([&](MoviePlayer&, MoviePlayer::Finish f) { finishes.push_back(f); });
    ASSERT_TRUE(player->prepareToPlay());
    player->present();
    EXPECT_EQ(MoviePlayer::presented(), player);
    player->play();
    advance(2.4);
    EXPECT_TRUE(finishes.empty());
    EXPECT_NEAR(player->currentTime(), 2.4, 1e-6);
    advance(0.2);
    EXPECT_EQ(finishes, std::vector<MoviePlayer::Finish>{MoviePlayer::Finish::PlaybackEnded});
    player->play();
    player->dismiss();
    EXPECT_EQ(finishes.back(), MoviePlayer::Finish::UserExited);
    EXPECT_FALSE(MoviePlayer::presented());

    auto bad = MoviePlayer::create(tmp("bad.mp4"));
    std::optional<MoviePlayer::Finish> badFinish;
    bad->setFinishHandler([&](MoviePlayer&, MoviePlayer::Finish f) { badFinish = f; });
    EXPECT_FALSE(bad->prepareToPlay());
    ASSERT_TRUE(bad->loadError());
    bad->play();
    runUntilIdle();
    EXPECT_EQ(badFinish, MoviePlayer::Finish::PlaybackError);
}

}  // namespace
