// The notice detail against a loopback city server: the notice row, the
// voice clip's download and cache, the replies page by page, the reply bar,
// the picture overlay and leaving.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/notices/notice_detail/kq_notification_details_view_controller.h"
#include "app/notices/notice_detail/kq_read_info_view_controller.h"
#include "app/notices/notice_detail/notice_detail_rows.h"
#include "app/notices/notice_detail/notice_voice_cache.h"
#include "platform/media/amr_codec.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_session.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/waveform_player_view.h"
#include "tests/app/notices/notice_detail_fixture.h"
#include "tests/platform/ui/views/png_of.h"

namespace {

using Detail = KQ_NotificationDetailsViewController;

// Encodes a constant signal at 8000 samples a second, so 0.5 gives 4000 samples and 1.0 gives
// 8000. Clips of different lengths thus have different bytes, which the cache tests use to tell
// files apart. A failed encoding gives an empty string.
std::string detailClip(double seconds = 1.0) {
    auto amr = platform::encodeAmr(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000), 3000));
    return amr ? std::string(amr->begin(), amr->end()) : std::string();
}

// A notice with the given attachments ({type, path}).
std::string detailReply(const std::vector<std::pair<std::string, std::string>>& attachments,
                        const std::string& extra = R"("model.createname":"周远","model.create_time":"2026-05-20 09:30")") {
    std::string pojos;
    for (const auto& [type, path] : attachments) {
        if (!pojos.empty()) pojos += ",";
        pojos += R"({"attachment.name":"a","attachment.url":")" + path + R"(","attachment.type":")" + type + R"("})";
    }
    // `extra` is pasted in as raw JSON members between two commas, so it must be neither empty nor
    // carry commas at its ends. With no attachments the list is an empty array, not a missing
    // member.
    return R"({"result":"0","item":[{"pkid":"7","model.content":"周六骑行，八点东门集合",)" + extra +
           R"(,"messageAttPojos":[)" + pojos + "]}]}";
}

// Writes the rows numbered from `from` up to `from + count - 1`: replyRows(40, 5, 45) gives 回复40
// to 回复44. `total` goes into "totalPage" unchecked against `count`, so a test can make the server
// claim more or fewer replies than it sends. A count of 0 gives an empty list.
std::string replyRows(int from, int count, long long total) {
    std::string rows;
    for (int i = from; i < from + count; ++i) {
        if (!rows.empty()) rows += ",";
        rows += R"({"model.content":"回复)" + std::to_string(i) + R"(","model.username":"林晓","model.createdate":"2026-05-20 10:00","model.image":""})";
    }
    return R"({"result":"0","totalPage":")" + std::to_string(total) + R"(","item":[)" + rows + "]}";
}

class NoticeDetailScreen : public NoticeDetailTest {
protected:
    void SetUp() override {
        NoticeDetailTest::SetUp();
        platform::AudioSession::resetShared();
        // Makes an empty but successful reply list the default. Without it the request would get
        // the fixture's result "1", and tests that are not about replies would run against a
        // failure.
        answer("getpraiselist", R"({"result":"0","totalPage":"0","item":[]})");
    }
    // The model is set before the push, so the screen has its id when it starts its requests. The
    // detail is pushed over a plain root rather than shown as the root, which lets tests go back
    // from it. `count` stands for the number a list row would have handed over.
    std::shared_ptr<Detail> open(const std::string& pkId = "7", const std::string& count = "3") {
        auto detail = std::make_shared<Detail>();
        NotificationModel model;
        model.pkId = pkId;
        model.count = count;
        detail->setModel(model);
        auto root = std::make_shared<ui::ViewController>();
        show(root);
        navigation->pushViewController(detail, false);
        settle();
        return detail;
    }
    // Layout runs first so that the table has its cells and their frames are final. The result is
    // null when the first row is no NoticeRowCell, hence the assertions in the callers.
    std::shared_ptr<NoticeRowCell> noticeRow(Detail& detail) {
        driver.runLayout();
        return std::dynamic_pointer_cast<NoticeRowCell>(detail.tableview()->cellForRowAtIndexPath({0, 0}));
    }
    // The path is fixed to id 7, the default of open(). A test that opens another id has to check
    // its own paths.
    static std::string record(const std::string& ext) { return platform::Sandbox::libraryPath() + "/record/7." + ext; }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    // A missing file and an empty one both read as "", so tests ask exists() as well where the
    // difference matters.
    static std::string read(const std::string& path) { return platform::readFile(path).value_or(""); }

    ui::Driver driver;
};

TEST_F(NoticeDetailScreen, NoticeRowShowsTheLastPictureAndCountsEveryAttachment) {
    // The two pictures differ in colour so that one pixel tells which of them is shown. Both are
    // 40 by 20, and the overlay's height is worked out from that ratio.
    serveFile("a.png", FakeHttpReply::text(200, pngOf(ui::Color::red(), {40, 20}), "image/png"));
    serveFile("b.png", FakeHttpReply::text(200, pngOf(ui::Color::blue(), {40, 20}), "image/png"));
    answer("getmessagedetail",
           detailReply({{"1", "/files/a.png"}, {"1", "/files/b.png"}}, R"("model.createname":"NULL","model.create_time":"null")"));
    auto detail = open();
    auto asked = requestsOf("getmessagedetail");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].formField("model.userid"), kUserId);
    EXPECT_EQ(asked[0].formField("model.pkid"), "7");
    EXPECT_EQ(asked[0].formField("model.sessionId").value_or("").size(), 36u);
    EXPECT_EQ(detail->getTitle(), "详情");
    ASSERT_TRUE(detail->notificationInfo());
    auto row = noticeRow(*detail);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->contentLabel()->text(), "周六骑行，八点东门集合");
    const ui::Float h = row->contentLabel()->frame().height();
    // The row is the text's height plus 60, with 80 more for each picture attachment. Two pictures
    // give h + 220, although there is one picture button and it shows just the last of them.
    EXPECT_EQ(detail->tableview()->rectForRow({0, 0}).height(), h + 60 + 80 + 80) << "two pictures count twice";
    EXPECT_FALSE(row->pictureButton()->isHidden());
    // The text starts at 10 and is h high, and the button follows after a gap of 5, so its top is
    // h + 15.
    EXPECT_EQ(row->pictureButton()->frame(), ui::Rect(5, 10 + h + 5, 100, 70));
    // The picture arrives on its own after the row is laid out. The pixel check below dereferences
    // the image, so it must wait until one is loaded.
    ASSERT_TRUE(runUntil([&] { return row->pictureButton()->hasLoadedImage(ui::ControlState::Normal); }, 10.0));
    EXPECT_EQ(row->pictureButton()->imageForState(ui::ControlState::Normal)->pixelColor(0, 0), ui::Color::blue())
        << "the last picture";
    // The server's texts "NULL" and "null" stand for no value and are shown as empty, in either
    // case of letters.
    EXPECT_EQ(row->creatorLabel()->text(), "");
    EXPECT_EQ(row->timeLabel()->text(), "");
    EXPECT_FALSE(detail->playerView()) << "no voice clip, no player";
    EXPECT_FALSE(detail->isDownloading());

    // The overlay: the picture at the screen's width less 10, by its aspect ratio; a tap hides it.
    ASSERT_TRUE(driver.tap(row->pictureButton()));
    ASSERT_TRUE(detail->showBiggerImageView());
    EXPECT_FALSE(detail->showBiggerImageView()->isHidden());
    // The overlay is laid over the navigation controller's view, not the detail's own, so it
    // covers the navigation bar too.
    EXPECT_EQ(detail->showBiggerImageView()->superview(), navigation->view());
    EXPECT_EQ(detail->showBiggerImageView()->frame(), navigation->view()->bounds());
    // The width is 320 - 10 = 310. The 40 by 20 picture has a ratio of 2, so the height is 155,
    // and centring on 568 / 2 = 284 puts the top at 206.5.
    EXPECT_EQ(detail->biggerImage()->frame(), ui::Rect(5, 284 - 77.5, 310, 155));
    ASSERT_TRUE(driver.tapGesture(detail->showBiggerImageView()));
    // The tap hides the overlay but the screen keeps it, so the pointer is still there to ask.
    EXPECT_TRUE(detail->showBiggerImageView()->isHidden());
}

TEST_F(NoticeDetailScreen, DetailReplyShapes) {
    struct Case {
        std::string name;
        FakeHttpReply reply;
        bool notice;
        ui::Float extra;  // the row's height beyond h + 60
    };
    // A single object is taken like a list of one, both for the item and for its attachments. A
    // notice counts as received when there is an item, even one without text or with attachments
    // of the wrong type. The last case shows that the row's height goes by the attachment types
    // alone: 45 for the voice clip and 80 for the picture make 125, though neither has an address.
    const std::vector<Case> cases{
        {"one object", FakeHttpReply::json(R"({"result":"0","item":{"pkid":"7","model.content":"x","messageAttPojos":{"attachment.type":"1","attachment.url":"/files/none.png"}}})"), true, 80},
        {"empty list", FakeHttpReply::json(R"({"result":"0","item":[]})"), false, 0},
        {"failure", FakeHttpReply::json(R"({"result":"1"})"), false, 0},
        {"no JSON", FakeHttpReply::text(200, "<html>"), false, 0},
        {"dead server", FakeHttpReply::drop(), false, 0},
        {"attachments of the wrong type", FakeHttpReply::json(R"({"result":"0","item":[{"model.content":"y","messageAttPojos":"none"}]})"), true, 0},
        {"an attachment without an address", FakeHttpReply::json(R"({"result":"0","item":[{"messageAttPojos":[{"attachment.type":"2"},{"attachment.type":"1"}]}]})"), true, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer("getmessagedetail", c.reply);
        auto detail = open();
        EXPECT_EQ(detail->notificationInfo().has_value(), c.notice);
        // The notice row is there without a notice as well, with nothing added to its height of h
        // + 60.
        auto row = noticeRow(*detail);
        ASSERT_TRUE(row);
        EXPECT_EQ(detail->tableview()->rectForRow({0, 0}).height(),
                  row->contentLabel()->frame().height() + 60 + c.extra);
        // A voice attachment without an address starts no download, so the flag is already down
        // when open() returns.
        EXPECT_FALSE(detail->isDownloading());
        EXPECT_EQ(detail->tableview()->numberOfRowsInSection(0), 2) << "the delivery row is always there";
        EXPECT_FALSE(exists(record("amr")));
    }
}

TEST_F(NoticeDetailScreen, VoiceClipIsDownloadedOnceConvertedAndPlayed) {
    const std::string clip = detailClip(1.0);
    serveFile("v.amr", FakeHttpReply::text(200, clip, "audio/amr"));
    // Nothing is served for "/files/old.amr", so choosing the first clip instead of the last would
    // end in a 404 and no WAV.
    answer("getmessagedetail", detailReply({{"2", "/files/old.amr"}, {"2", "/files/v.amr"}}));
    auto detail = open();
    // Both conditions are needed: the WAV must be on disk and the screen must have finished with
    // the download. settle() then runs what is still queued before the player is checked.
    ASSERT_TRUE(runUntil([&] { return exists(record("wav")) && !detail->isDownloading(); }, 10.0));
    settle();
    EXPECT_EQ(read(record("amr")), clip);
    std::size_t downloads = 0;
    // The comparison adds 1 or 0, so this counts the requests below the files folder and leaves
    // out the servlet calls.
    for (const auto& r : city.requests()) downloads += r.path.starts_with("/city/files/");
    EXPECT_EQ(downloads, 1u) << "only the last clip, the one shown";
    ASSERT_TRUE(detail->playerView());
    ASSERT_TRUE(detail->playerView()->player()) << "a player over the WAV file";
    EXPECT_EQ(detail->playerView()->audioPath(), record("wav"));
    // With no picture in the notice, the player sits directly below the text with a gap of 5.
    EXPECT_EQ(detail->playerView()->frame(), ui::Rect(5, noticeRow(*detail)->contentLabel()->frame().maxY() + 5, 230, 50));
    ASSERT_TRUE(driver.tap(detail->playerView()->playButton()));
    EXPECT_TRUE(detail->playerView()->isPlaying());
    advance(0.5);
    // The clip lasts one second, so after half of it the player is midway and has not stopped by
    // itself.
    EXPECT_NEAR(detail->playerView()->currentTime(), 0.5, 1e-6);

    // Leaving stops the audio.
    auto player = detail->playerView()->player();
    // The player was copied out beforehand because the screen may be gone after going back, and
    // its player view with it.
    ASSERT_TRUE(driver.back());
    settle();
    EXPECT_FALSE(player->isPlaying());

    // A later opening finds the WAV: no download, the player at once.
    city.clearRequests();
    auto again = open();
    EXPECT_FALSE(again->isDownloading());
    ASSERT_TRUE(again->playerView());
    EXPECT_TRUE(again->playerView()->player());
    for (const auto& r : city.requests()) EXPECT_FALSE(r.path.starts_with("/city/files/"));
}

TEST_F(NoticeDetailScreen, DownloadsThatAreNoClipWriteNothing) {
    const std::string clip = detailClip(0.5);
    std::string truncated = clip;
    // Removes the last 7 bytes, so the clip still begins like an AMR file but its end is
    // incomplete. That makes it pass as a clip on arrival and fail on conversion.
    truncated.resize(truncated.size() - 7);
    struct Case {
        std::string name;
        FakeHttpReply download;
        std::string amrBefore;   // "" none
        std::string amrAfter;    // "" none
        bool wav;
    };
    // The 404 body begins with the AMR magic, so the status must be refused whatever the content
    // looks like. In the case of the AMR without its WAV the server offers a two-second clip while
    // the file holds half a second; finding the old bytes afterwards proves that the file was
    // converted and not downloaded again. The last two cases start from a file that cannot be
    // converted, and there the download takes its place.
    const std::vector<Case> cases{
        {"404", FakeHttpReply::text(404, std::string(platform::kAmrMagic) + "not found"), "", "", false},
        {"an HTML page with 200", FakeHttpReply::text(200, "<html>gone</html>", "text/html"), "", "", false},
        {"an empty body", FakeHttpReply::text(200, ""), "", "", false},
        {"a dropped download", FakeHttpReply::drop(), "", "", false},
        {"a truncated clip: kept, no WAV", FakeHttpReply::text(200, truncated), "", truncated, false},
        {"an AMR left without its WAV is converted, not overwritten", FakeHttpReply::text(200, detailClip(2.0)), clip, clip, true},
        {"a saved error page is replaced", FakeHttpReply::text(200, clip), "<html>error</html>", clip, true},
        {"a broken clip there is replaced", FakeHttpReply::text(200, clip), truncated, clip, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use id 7 and so the same file names. Without this, a WAV left by one case
        // would be found by the next, and its download would never start.
        std::filesystem::remove_all(platform::Sandbox::libraryPath() + "/record");
        if (!c.amrBefore.empty()) {
            std::filesystem::create_directories(platform::Sandbox::libraryPath() + "/record");
            ASSERT_TRUE(platform::writeFileAtomically(record("amr"), c.amrBefore));
        }
        serveFile("v.amr", c.download);
        answer("getmessagedetail", detailReply({{"2", "/files/v.amr"}}));
        auto detail = open();
        ASSERT_TRUE(runUntil([&] { return !detail->isDownloading(); }, 10.0));
        settle();
        EXPECT_EQ(exists(record("amr")), !c.amrAfter.empty());
        if (!c.amrAfter.empty()) {
            EXPECT_EQ(read(record("amr")), c.amrAfter);
        }
        // The WAV decides whether there is anything to play. Without one the screen may have no
        // player view at all or one with no player in it, and both are accepted.
        EXPECT_EQ(exists(record("wav")), c.wav);
        if (c.wav) {
            ASSERT_TRUE(detail->playerView()) << "a new player over the WAV";
            EXPECT_TRUE(detail->playerView()->player());
        } else {
            EXPECT_TRUE(!detail->playerView() || !detail->playerView()->player()) << "nothing to play";
        }
        navigation->popViewController(false);
        settle();
    }
}

TEST_F(NoticeDetailScreen, AnIdThatIsNoPlainNameCachesNothing) {
    serveFile("v.amr", FakeHttpReply::text(200, detailClip(0.5)));
    answer("getmessagedetail", detailReply({{"2", "/files/v.amr"}}));
    // The id becomes a file name, so one that could lead elsewhere is not used for the cache:
    // "../x" would end up as x.amr beside the record folder, and "a/b" would name a subfolder.
    // "7.amr" shows that a dot is enough to rule an id out. The player view still appears, with
    // nothing to play.
    for (const std::string id : {"../x", "a/b", "7.amr"}) {
        SCOPED_TRACE(id);
        auto detail = open(id);
        EXPECT_FALSE(detail->isDownloading());
        ASSERT_TRUE(detail->playerView());
        EXPECT_FALSE(detail->playerView()->player()) << "nothing to play";
        // The log is not cleared between the ids, so this also covers the ones before.
        for (const auto& r : city.requests()) EXPECT_FALSE(r.path.starts_with("/city/files/"));
    }
    EXPECT_FALSE(exists(platform::Sandbox::libraryPath() + "/x.amr"));
    EXPECT_FALSE(exists(platform::Sandbox::libraryPath() + "/record"));
}

TEST_F(NoticeDetailScreen, LeavingDuringTheDownloadCancelsItAndWritesNothing) {
    FakeHttpReply slow = FakeHttpReply::text(200, detailClip(0.5));
    // The delay holds the answer back for 0.2 s, which leaves time to go back while the download
    // is still running.
    slow.delay = 0.2;
    serveFile("v.amr", slow);
    answer("getmessagedetail", detailReply({{"2", "/files/v.amr"}}));
    // open() is not used here because it settles, and that would wait for the very download the
    // test has to interrupt.
    auto detail = std::make_shared<Detail>();
    NotificationModel model;
    model.pkId = "7";
    detail->setModel(model);
    show(std::make_shared<ui::ViewController>());
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(runUntil([&] { return detail->isDownloading(); }, 10.0));
    // From here on the test holds the screen weakly. Once it is popped, a request that kept a
    // strong reference would be the thing keeping it alive, and expired() would be false.
    std::weak_ptr<Detail> gone = detail;
    detail.reset();
    ASSERT_TRUE(driver.back());
    advance(1);
    EXPECT_TRUE(gone.expired()) << "the download does not keep the screen";
    // The condition is never true, so this runs for the full 0.4 s, twice the reply's delay. A
    // late answer that still wrote a file would have done so by then.
    runUntil([] { return false; }, 0.4);  // past the clip's answer
    settle();
    EXPECT_FALSE(exists(record("amr")));
    EXPECT_FALSE(exists(record("wav")));
}

TEST_F(NoticeDetailScreen, RepliesComePageByPageUntilTheTotalIsHeld) {
    struct Case {
        std::string name;
        std::function<FakeHttpReply(const FakeHttpRequest&)> server;
        std::size_t held;
        std::size_t requests;
    };
    // Plays a server that has `onServer` replies and claims `total`. With 45 replies, page 3
    // starts at 40 and gets min(20, 5) = 5 rows; page 4 would start at 60, where 45 - 60 is
    // negative and the max makes it 0.
    auto pages = [](long long total, int onServer) {
        return [total, onServer](const FakeHttpRequest& r) {
            const int page = std::stoi(r.formField("pageNo").value_or("1"));
            const int from = (page - 1) * 20;
            return FakeHttpReply::json(replyRows(from, std::max(0, std::min(20, onServer - from)), total));
        };
    };
    // "totalPage" is compared with the number of replies held, not with pages: a total of 3 is met
    // by the 20 rows of page 1. Otherwise loading goes on until a page has fewer than 20 rows, as
    // the third does with 45 on the server. The limit of 50 pages ends the case where neither
    // happens, and its 50 * 20 = 1000 rows are all kept although they repeat. The last case sends
    // numbers and null where texts are usual, and the row still counts.
    const std::vector<Case> cases{
        {"45 in three pages", pages(45, 45), 45, 3},
        {"\"totalPage\" 3 holds the first page", pages(3, 45), 20, 1},
        {"a total beyond what the server has stops at the short page", pages(900, 45), 45, 3},
        {"a server that ignores the page number stops after 50 pages",
         [](const FakeHttpRequest&) { return FakeHttpReply::json(replyRows(0, 20, 100000)); }, 1000, 50},
        {"numbers for texts", [](const FakeHttpRequest&) {
             return FakeHttpReply::json(R"({"result":"0","totalPage":1,"item":[{"model.content":12,"model.username":3.5,"model.createdate":null}]})");
         }, 1, 1},
    };
    answer("getmessagedetail", detailReply({}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases asked for the same operation, so their requests must go before this case's
        // are counted.
        city.clearRequests();
        answer("getpraiselist", c.server);
        auto detail = open();
        EXPECT_EQ(detail->comArray().size(), c.held);
        auto asked = requestsOf("getpraiselist");
        ASSERT_EQ(asked.size(), c.requests);
        for (std::size_t i = 0; i < asked.size(); ++i) {
            // The pages are asked for in order, starting from 1 and with none repeated.
            EXPECT_EQ(asked[i].formField("pageNo"), std::to_string(i + 1));
            EXPECT_EQ(asked[i].formField("pageSize"), "20");
            EXPECT_EQ(asked[i].formField("model.contentid"), "7");
            EXPECT_EQ(asked[i].formField("model.sessionid").value_or("").size(), 36u);
        }
        EXPECT_EQ(detail->tableview()->numberOfRowsInSection(1), static_cast<int>(c.held));
        // The number of reloads does not grow with the number of pages: the case with 50 requests
        // reloads as often as the one with a single request.
        EXPECT_EQ(detail->reloadCount(), 2) << "the detail's reload and one at the end of the replies";
        navigation->popViewController(false);
        settle();
    }
    // The reply row.
    answer("getpraiselist", FakeHttpReply::json(replyRows(0, 1, 1)));
    auto detail = open();
    driver.runLayout();
    auto row = std::dynamic_pointer_cast<ReplyRowCell>(detail->tableview()->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "林晓");
    EXPECT_EQ(row->contentLabel()->text(), "回复0");
    // The label ends at 160 + 155 = 315, which leaves 5 at the right of the 320 wide screen.
    EXPECT_EQ(row->dateLabel()->frame(), ui::Rect(160, 10, 155, 20));
    EXPECT_EQ(detail->tableview()->rectForRow({1, 0}).height(), 90) << "at least 90";
}

TEST_F(NoticeDetailScreen, AnEmptyIdSendsNoReplyRequest) {
    open("");
    EXPECT_TRUE(requestsOf("getpraiselist").empty());
}

TEST_F(NoticeDetailScreen, ReplyingFromTheBar) {
    int saved = 0;
    FakeHttpReply saveReply = FakeHttpReply::json(R"({"result":"0"})");
    // The handler refers to `saved` and `saveReply` themselves, so assigning another reply later
    // changes the answer without scripting the operation again.
    answer("savepraise", [&](const FakeHttpRequest&) {
        ++saved;
        return saveReply;
    });
    auto detail = open("7", "3");
    auto box = detail->addComment();
    EXPECT_EQ(box->text(), Detail::kPlaceholder);
    // The view is 568 - 64 = 504 high and the bar takes its last 50, so it starts at 454.
    EXPECT_EQ(detail->commentView()->frame(), ui::Rect(0, 568 - 64 - 50, 320, 50));
    EXPECT_EQ(detail->sendBtn()->frame(), ui::Rect(14 + 240 + 5, 10, 52, 30));

    // The untouched placeholder and spaces alone are not sent; return only closes the keyboard.
    ASSERT_TRUE(driver.tap("回复"));
    settle();
    // The first typing replaces the placeholder; otherwise its text would be part of what is read
    // from the box below.
    ASSERT_TRUE(driver.type(box, "   "));
    EXPECT_EQ(box->textColor(), ui::Color::withWhite(0.6));
    ASSERT_TRUE(driver.tap("回复"));
    settle();
    EXPECT_EQ(saved, 0);
    ASSERT_TRUE(driver.type(box, "好的"));
    ASSERT_TRUE(driver.pressReturn(box));
    EXPECT_FALSE(box->isFirstResponder());
    // The spaces typed earlier are still in front, and return has added no line break.
    EXPECT_EQ(box->text(), "   好的");
    EXPECT_TRUE(detail->isEdit());
    settle();
    EXPECT_EQ(saved, 0);

    // Sent as typed; success empties the bar (no placeholder) and loads page 1 again.
    const std::size_t pagesBefore = requestsOf("getpraiselist").size();
    ASSERT_TRUE(driver.tap("回复"));
    settle();
    ASSERT_EQ(saved, 1);
    auto sent = requestsOf("savepraise");
    // Spaces decide whether there is anything to send, but they are not cut from what is sent.
    EXPECT_EQ(sent[0].formField("model.content"), "   好的");
    EXPECT_EQ(sent[0].formField("model.userid"), kUserId);
    EXPECT_EQ(sent[0].formField("model.contentid"), "7");
    EXPECT_EQ(sent[0].formField("model.sessionId").value_or("").size(), 36u);
    EXPECT_EQ(ui::ProgressHUD::shared()->labelText(), "回复成功");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(requestsOf("getpraiselist").size(), pagesBefore + 1);
    EXPECT_EQ(requestsOf("getpraiselist").back().formField("pageNo"), "1");

    // Failures keep the text; no reply says nothing.
    struct Failure {
        FakeHttpReply reply;
        std::string hud;
    };
    for (const auto& f : std::vector<Failure>{{FakeHttpReply::json(R"({"result":"1"})"), "回复失败"},
                                              {FakeHttpReply::json(R"({"result":""})"), "回复失败"},
                                              {FakeHttpReply::drop(), ""}}) {
        // The success message from above may still be showing. It is removed so that the dropped
        // request, which sets no message, can be told from one that does.
        ui::ProgressHUD::reset();
        saveReply = f.reply;
        ASSERT_TRUE(driver.type(box, "再问一下"));
        driver.hideKeyboard();
        ASSERT_TRUE(driver.tap("回复"));
        settle();
        EXPECT_EQ(box->text(), "再问一下");
        EXPECT_EQ(ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : "", f.hud);
        // The text survives a failure, so it has to be cleared here or the next round would type
        // behind it.
        ASSERT_TRUE(driver.clearText(box));
    }
    // The footer keeps the list's count.
    EXPECT_TRUE(driver.findByText("共有3条回复"));
}

TEST_F(NoticeDetailScreen, TheBarFollowsTheKeyboardInAFifthOfASecond) {
    std::vector<double> durations;
    // The listener is shared by all views and holds a reference to the local `durations`. It is
    // taken off again below, before that vector goes out of scope.
    ui::View::setAnimationListener([&](double duration, double) { durations.push_back(duration); });
    auto detail = open();
    const ui::Float rest = 568 - 64 - 50;
    ASSERT_TRUE(driver.tap(detail->addComment()));
    advance(1);
    const ui::Float K = ui::Keyboard::kHeight;
    // The bar moves up by the keyboard's height and the table loses the same height, so the table
    // still ends where the bar begins.
    EXPECT_EQ(detail->commentView()->frame().minY(), rest - K);
    EXPECT_EQ(detail->tableview()->frame().height(), rest - K);
    ASSERT_TRUE(driver.hideKeyboard());
    advance(1);
    ui::View::setAnimationListener({});
    EXPECT_EQ(detail->commentView()->frame().minY(), rest);
    EXPECT_EQ(detail->tableview()->frame().height(), rest);
    // Nothing was typed, so the placeholder is back once the keyboard has closed.
    EXPECT_EQ(detail->addComment()->text(), Detail::kPlaceholder);
    // One animation of 0.2 s belongs to the keyboard's appearing and one to its hiding. Animations
    // of other lengths are recorded but not counted.
    EXPECT_EQ(std::count(durations.begin(), durations.end(), 0.2), 2);

    // A drag of the table closes the keyboard.
    answer("getpraiselist", FakeHttpReply::json(replyRows(0, 20, 20)));
    auto scrolled = open();
    ASSERT_TRUE(driver.tap(scrolled->addComment()));
    ASSERT_TRUE(scrolled->addComment()->isFirstResponder());
    ASSERT_TRUE(driver.scrollBy(scrolled->tableview(), 0, 200));
    EXPECT_FALSE(scrolled->addComment()->isFirstResponder());
}

TEST_F(NoticeDetailScreen, TheDeliveryRowOpensTheReceivers) {
    // The detail request is not scripted here and gets result "1", so the delivery row is shown to
    // work without a notice.
    auto detail = open();
    driver.runLayout();
    auto cell = detail->tableview()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "通知送达情况");
    EXPECT_EQ(detail->tableview()->rectForRow({0, 1}).height(), 40);
    ASSERT_TRUE(driver.selectRow(detail->tableview(), {0, 1}));
    settle();
    auto receivers = std::dynamic_pointer_cast<KQ_ReadInfoViewController>(top());
    ASSERT_TRUE(receivers);
    // The receivers' screen gets the id from the model that open() set, since no notice was
    // loaded.
    EXPECT_EQ(receivers->pkId(), "7");
}

}  // namespace
