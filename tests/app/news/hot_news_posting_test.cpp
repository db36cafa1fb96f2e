// The composer against a loopback city server: its nine save fields, the
// text rules, uploads keyed by batch and slot, the picture strip, the
// position, and every failure.
#include <gtest/gtest.h>

#include <atomic>

#include "app/news/kq_add_new_hot_news_view_controller.h"
#include "app/news/kq_location_select_view_controller.h"
#include "platform/camera/image_picker.h"
#include "platform/image/jpeg_codec.h"
#include "platform/location/location_service.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/multi_line_text_cell.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/news/news_fixture.h"

namespace {

using Composer = KQ_AddNewHotNewsViewController;

// Counts the list refreshes the composer asks for: one after a successful post, none when the
// saves are refused or no delegate was set.
class PostingRefreshDelegate : public KQ_AddNewHotNewsViewControllerDelegate {
public:
    void refreshHotNewsList() override { ++refreshed; }
    int refreshed = 0;
};

// A 6 by 8 picture of one colour, with the shade as its red value. The failed-upload test encodes
// shade 2 itself and compares the bytes to recognise the upload of that picture.
platform::Bitmap postingPicture(std::uint8_t shade) {
    auto image = ui::Image::fromColor(ui::Color::rgb(shade, 40, 40), {6, 8});
    return image->bitmap();
}

// Location, geocoder answers and picker availability are reached through static calls, so they
// outlive a test and have to be reset around it. The helpers below act as a user would, through
// taps, pastes and sheet buttons.
class PostingTest : public NewsTest {
protected:
    // The two default replies let a post succeed: both carry result "0", and the upload's also
    // carries a path. A test that needs another reply routes the same address again afterwards.
    void SetUp() override {
        NewsTest::SetUp();
        platform::LocationDevice::reset();
        platform::ReverseGeocoder::clearAnswers();
        platform::ImagePicker::resetAvailability();
        answer("hotNewsSave", R"({"result":"0"})");
        uploads(FakeHttpReply::json(R"({"result":"0","path":"/up/x.png"})"));
    }
    // The fixture's own reference to the composer goes before the base tear-down, so it does not
    // keep the composer alive through it. The picker is reset in SetUp alone, which undoes a
    // camera switched off by an earlier test.
    void TearDown() override {
        composer.reset();
        NewsTest::TearDown();
        platform::LocationDevice::reset();
        platform::ReverseGeocoder::clearAnswers();
    }

    // Every upload gets this reply.
    void uploads(FakeHttpReply reply) { city.route("POST", "/city/hotNewsUpload.do", std::move(reply)); }
    // Upload n (counted from 1 as they arrive) gets handler(n).
    void uploads(std::function<FakeHttpReply(int)> handler) {
        // The handler outlives this call and may be copied, so the count is shared rather than
        // captured by value. It is atomic so that numbers stay distinct if uploads are handled in
        // parallel.
        auto count = std::make_shared<std::atomic<int>>(0);
        city.route("POST", "/city/hotNewsUpload.do",
                   [count, handler](const FakeHttpRequest&) { return handler(++*count); });
    }

    // Pushes the composer over a plain root, so that a successful post has a controller to return
    // to. Tests read the result as top() being the composer or not.
    std::shared_ptr<Composer> open(bool withDelegate = true) {
        auto root = std::make_shared<KQ_BaseViewController>();
        composer = std::make_shared<Composer>();
        if (withDelegate) composer->setDelegate(refresh);
        // This comes before the push because it sets up the navigation that the push uses. That is
        // also why a test may reset navigation and call open() again.
        show(root);
        navigation->pushViewController(composer, false);
        settle();
        return composer;
    }
    // Replaces the text instead of adding to it, so a test can write several times into one
    // composer. The ASSERT macros need a void function, and a failing one leaves just this helper:
    // the test itself goes on.
    void write(const std::string& text) {
        composer->textCell()->textView()->setText("");
        ASSERT_TRUE(driver.paste(composer->textCell()->textView(), text).ok());
    }
    // Taps "完成", which is a custom view inside the right bar item, and waits until the outcome can
    // be checked.
    void done() {
        auto item = composer->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ASSERT_TRUE(driver.tap(item->customView()).ok());
        settleHere();
    }
    // While the server holds some requests, only what is due runs.
    void settleHere() {
        // settle() waits for requests to end, which a neverAnswer route does not let happen. A
        // test with such a route therefore sets holding before its first tap or pick.
        if (holding) {
            runUntilIdle();
        } else {
            settle();
        }
    }
    // The held requests end (their connections close) before the fixture
    // waits for every request.
    void releaseHeld() {
        // The server is gone after this, so both callers make it their last step. The wait gives
        // the client up to 10 seconds to notice the closed connections.
        city.stop();
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 10.0);
        holding = false;
    }
    // Taps the slot (or the add button for 0) and picks a picture from the album.
    void pick(int slotTag, std::uint8_t shade = 100) {
        // Slot tags count from 1, while the picture array and the upload keys count from 0: tag 2
        // is addedImageArray()[1] and upload slot 1.
        auto button = slotTag == 0 ? composer->addImageButton() : composer->slot(slotTag);
        ASSERT_TRUE(driver.tap(button).ok());
        ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(postingPicture(shade)));
        settleHere();
    }
    // Copies the uploads in the order the server recorded them, which need not be the order of the
    // slots.
    std::vector<FakeHttpRequest> uploadRequests() {
        std::vector<FakeHttpRequest> found;
        for (auto& r : city.requests())
            if (r.path == "/city/hotNewsUpload.do") found.push_back(r);
        return found;
    }
    // Gives nullopt when fewer than index + 1 saves have arrived, so a comparison with the
    // expected text fails instead of reading past the end.
    std::optional<std::string> savedField(const std::string& name, size_t index = 0) {
        auto saves = requestsOf("hotNewsSave");
        if (index >= saves.size()) return std::nullopt;
        return saves[index].formField(name);
    }
    // The key under which the composer knows an upload. The slot counts from 0 here, so key(batch,
    // 1) stands for the second picture.
    platform::Value key(std::uint64_t batch, int slot) {
        return platform::Value::object({{"batch", static_cast<long long>(batch)}, {"slot", slot}});
    }

    // Set by tests whose server keeps requests open; it makes settleHere() run what is due instead
    // of waiting for replies.
    bool holding = false;
    std::shared_ptr<PostingRefreshDelegate> refresh = std::make_shared<PostingRefreshDelegate>();
    std::shared_ptr<Composer> composer;
};

// With no pictures there is nothing to upload, so the tap leads straight to the save. Result "0"
// then brings the toast, one refresh and the return to the root.
TEST_F(PostingTest, APostWithoutPicturesSendsTheNineFieldsAndCloses) {
    open();
    EXPECT_EQ(composer->getTitle(), "新增爆料");
    EXPECT_EQ(composer->textCell()->placeholder(), "请输入爆料内容(不少于10个字)");
    EXPECT_EQ(composer->locationButton()->titleForState(ui::ControlState::Normal), "请选择地址");
    write("北门菜市场今天有新鲜荔枝");
    done();
    auto saves = requestsOf("hotNewsSave");
    ASSERT_EQ(saves.size(), 1u);
    std::vector<std::string> names;
    for (auto& f : saves[0].formFields) names.push_back(f.name);
    // Compares the order as well as the names, so a field that is added, renamed or moved fails
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"model.sessionId", "model.hot_news_title", "model.hot_news_content",
                                               "model.hot_news_types", "model.hot_news_user_id", "model.pics",
                                               "model.hot_news_lng", "model.hot_news_lat", "model.hot_news_address"}));
    // A UUID written with its four hyphens has 36 characters. Its value can't be known in advance,
    // so the length is what gets checked.
    EXPECT_EQ(savedField("model.sessionId")->size(), 36u);
    EXPECT_EQ(savedField("model.hot_news_title"), "爆料标题");
    EXPECT_EQ(savedField("model.hot_news_content"), "北门菜市场今天有新鲜荔枝");
    EXPECT_EQ(savedField("model.hot_news_types"), "");
    EXPECT_EQ(savedField("model.hot_news_user_id"), kUserId);
    // No pictures still means a JSON object with an empty list, not an empty field.
    EXPECT_EQ(savedField("model.pics"), R"({"pics":[]})");
    // No position ever found.
    EXPECT_EQ(savedField("model.hot_news_lng"), "0.000000");
    // Coordinates are written with six decimals, so zero becomes "0.000000" and a latitude of
    // 30.655 becomes "30.655000".
    EXPECT_EQ(savedField("model.hot_news_lat"), "0.000000");
    EXPECT_EQ(savedField("model.hot_news_address"), "");
    EXPECT_TRUE(uploadRequests().empty());
    EXPECT_EQ(hud(), "发布成功");
    EXPECT_EQ(refresh->refreshed, 1);
    EXPECT_NE(top(), composer);
}

TEST_F(PostingTest, OpenedWithoutADelegateItOnlyCloses) {
    open(false);
    // Twelve characters, enough to pass the minimum of ten.
    write("一个字母之后是九个空格呢");
    done();
    EXPECT_EQ(hud(), "发布成功");
    EXPECT_EQ(refresh->refreshed, 0);
    EXPECT_NE(top(), composer);
}

// Blank text is judged without its spaces and line breaks, but the minimum counts characters of
// the text as typed. The nine Chinese characters are 27 bytes in UTF-8 and are still too short,
// while one letter and nine spaces make ten and pass.
TEST_F(PostingTest, TheTextRules) {
    struct Case {
        std::string text;
        const char* toast;  // nullptr: sent
    };
    const Case cases[] = {
        {"", "请填写爆料内容"},
        {"   \n \n  ", "请填写爆料内容"},
        {"九个字的爆料内容啊", "爆料内容不能少于10个字"},
        {"a         ", nullptr},  // one letter and nine spaces, sent as typed
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        city.clearRequests();
        // The refusal keeps the composer open after the text that is sent, so one composer can
        // serve the whole table.
        answer("hotNewsSave", R"({"result":"1","message":"再试"})");
        write(c.text);
        done();
        if (c.toast) {
            EXPECT_EQ(hud(), c.toast);
            EXPECT_TRUE(requestsOf("hotNewsSave").empty());
        } else {
            EXPECT_EQ(savedField("model.hot_news_content"), c.text);
        }
    }
}

// Pictures go up before the length is checked: nine characters are not blank, so the first tap
// uploads both and then stops at the length rule. The composer keeps the two paths, and the second
// tap goes directly to the save.
TEST_F(PostingTest, PicturesGoUpOnceAndAShortTextSavesLaterWithTheStoredPaths) {
    uploads([](int n) { return FakeHttpReply::json(R"({"result":"0","path":"/up/)" + std::to_string(n) + R"(.png"})"); });
    open();
    pick(0, 10);
    pick(0, 20);
    ASSERT_EQ(composer->addedImageArray().size(), 2u);
    write("九个字的爆料内容啊");
    done();
    auto sent = uploadRequests();
    ASSERT_EQ(sent.size(), 2u);
    for (auto& upload : sent) {
        ASSERT_EQ(upload.multipartFields.size(), 1u);
        EXPECT_EQ(upload.multipartFields[0].name, "file");
        EXPECT_EQ(upload.multipartFields[0].filename, "image.png");
        EXPECT_EQ(upload.multipartFields[0].contentType, "image/png");
        // The picture as a JPEG.
        EXPECT_EQ(upload.multipartFields[0].data.substr(0, 2), "\xFF\xD8");
    }
    EXPECT_EQ(hud(), "爆料内容不能少于10个字");
    EXPECT_EQ(composer->addedImageUrlArray().size(), 2u);
    EXPECT_TRUE(requestsOf("hotNewsSave").empty());
    // Nine characters plus three make twelve, so this text passes.
    write("九个字的爆料内容啊，补上");
    done();
    EXPECT_EQ(uploadRequests().size(), 2u);  // nothing uploaded again
    const auto pics = platform::Value::parseJSON(*savedField("model.pics"));
    ASSERT_TRUE(pics);
    std::vector<std::string> paths;
    for (auto& p : (*pics)["pics"].items()) {
        paths.push_back(p["hot_news_pic_path"].text());
        EXPECT_EQ(p["hot_news_pic_content"].text(), "");
    }
    // The server numbers uploads by arrival, and two uploads may arrive in either order. Sorting
    // makes the check independent of that.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/up/1.png", "/up/2.png"}));
}

// One failed upload is enough to stop the save, even though the other two pictures got a path. The
// paths already received are not reused: the next tap starts over with all three pictures.
TEST_F(PostingTest, AFailedUploadSavesNothingAndTheNextTapUploadsAllAgain) {
    const std::pair<const char*, FakeHttpReply> cases[] = {
        {"status 500", FakeHttpReply::text(500, "oops")},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"太大"})")},
        {"no path", FakeHttpReply::json(R"({"result":"0"})")},
        {"not JSON", FakeHttpReply::text(200, "<html>")},
        {"no reply", FakeHttpReply::drop()},
    };
    // The picture of the second slot, as the composer sends it.
    const auto jpeg = platform::encodeJPEG(postingPicture(2), Composer::kJPEGQuality).value_or(platform::Bytes{});
    // Held as a string to compare with the multipart data. The picture is recognised by its bytes
    // because arrival order does not tell which slot an upload belongs to.
    const std::string secondPicture(jpeg.begin(), jpeg.end());
    // Result "0" alone does not make an upload succeed: the "no path" case has it and still counts
    // as failed.
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        city.clearRequests();
        // The upload of the second slot fails, however often it comes.
        city.route("POST", "/city/hotNewsUpload.do", [bad, secondPicture](const FakeHttpRequest& r) {
            // The check for an empty list comes first, so a request without a file part is
            // answered instead of indexed.
            const bool second = !r.multipartFields.empty() && r.multipartFields[0].data == secondPicture;
            return second ? bad : FakeHttpReply::json(R"({"result":"0","path":"/up/ok.png"})");
        });
        // Each case needs a new composer, because the successful save at its end closes the old
        // one.
        open();
        pick(0, 1);
        pick(0, 2);
        pick(0, 3);
        write("公园东门早上有人晨练，下午有市集");
        done();
        // A lower bound, which leaves room for a failed request being sent again.
        EXPECT_GE(uploadRequests().size(), 3u);
        EXPECT_EQ(hud(), "图片上传失败");
        EXPECT_TRUE(requestsOf("hotNewsSave").empty());
        // If the batch still counted as running, the next tap would be swallowed as a second tap.
        EXPECT_FALSE(composer->isUploading());
        const size_t before = uploadRequests().size();
        uploads(FakeHttpReply::json(R"({"result":"0","path":"/up/again.png"})"));
        done();
        // Three more than before shows that the two pictures that had succeeded went up again too.
        EXPECT_GE(uploadRequests().size(), before + 3);
        EXPECT_EQ(requestsOf("hotNewsSave").size(), 1u);
        // The window, the navigation and the fixture can each hold on to controllers, so the three
        // are cleared before the next case opens its own.
        window->setRootViewController(nullptr);
        navigation.reset();
        composer.reset();
    }
}

// The strip holds up to three pictures without gaps, so a tap on an empty slot fills the first
// free one. A delete button shows just for a slot that has a picture.
TEST_F(PostingTest, TheStripReplacesAndAppends) {
    open();
    EXPECT_TRUE(composer->deleteButton(1)->isHidden());
    pick(0, 1);
    // One picture held: a tap on slot 3 appends into slot 2.
    pick(3, 2);
    ASSERT_EQ(composer->addedImageArray().size(), 2u);
    EXPECT_FALSE(composer->deleteButton(2)->isHidden());
    EXPECT_TRUE(composer->deleteButton(3)->isHidden());
    // The third picture fills the strip, which disables the add button.
    pick(0, 3);
    EXPECT_FALSE(composer->addImageButton()->isEnabled());
    // Kept to show that the pick on slot 2 puts a different picture at index 1 while the count
    // stays at three.
    const auto second = composer->addedImageArray()[1];
    // Three held: a slot's pick replaces that slot.
    pick(2, 4);
    ASSERT_EQ(composer->addedImageArray().size(), 3u);
    EXPECT_NE(composer->addedImageArray()[1], second);
    // The slot's button has to show the same image that the array holds, since the array is what
    // gets uploaded.
    EXPECT_EQ(composer->slot(2)->imageForState(ui::ControlState::Normal), composer->addedImageArray()[1]);
    // Deleting the first moves the others up and frees the add button.
    ASSERT_TRUE(driver.tap(composer->deleteButton(1)).ok());
    settle();
    ASSERT_EQ(composer->addedImageArray().size(), 2u);
    EXPECT_TRUE(composer->addImageButton()->isEnabled());
    // Two pictures are left, now in slots 1 and 2, so slot 3 is the one that loses its delete
    // button.
    EXPECT_TRUE(composer->deleteButton(3)->isHidden());
    // Cancelling the sheet or the picker changes nothing.
    ASSERT_TRUE(driver.tap(composer->slot(3)).ok());
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    ASSERT_TRUE(driver.tap(composer->slot(3)).ok());
    ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
    ASSERT_TRUE(platform::ImagePicker::presented()->cancel());
    settle();
    EXPECT_EQ(composer->addedImageArray().size(), 2u);
    // No camera here: "拍照" shows no picker.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    // The sheet still offers "拍照" without a camera; choosing it just presents nothing.
    ASSERT_TRUE(driver.tap(composer->slot(3)).ok());
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    EXPECT_FALSE(platform::ImagePicker::presented());
}

// The server stays silent and the test calls requestFinished itself, which fixes the order of the
// answers. Each answer carries its batch and slot, so the composer can drop those of an ended
// batch and count a slot once.
TEST_F(PostingTest, AnswersCountByBatchAndSlotInFinishingOrder) {
    uploads(FakeHttpReply::neverAnswer());
    holding = true;
    open();
    pick(0, 1);
    pick(0, 2);
    write("滨河路口积水，绕行东侧注意安全");
    done();
    ASSERT_TRUE(composer->isUploading());
    // Remembered to send answers for this batch after it has ended.
    const auto first = composer->currentBatch();
    // A second tap while the batch runs starts nothing.
    done();
    // Requests reach the server on their own time, so wait up to 5 seconds for both before
    // counting that there are no more than two.
    EXPECT_TRUE(city.waitForRequests(2, 5));
    EXPECT_EQ(uploadRequests().size(), 2u);
    // Replacing a picture ends the batch; its late answers are ignored.
    pick(1, 3);
    EXPECT_FALSE(composer->isUploading());
    // Starts a new batch that uploads both pictures again, the kept one as well as the replaced
    // one.
    done();
    const auto second = composer->currentBatch();
    ASSERT_NE(first, second);
    composer->requestFinished(key(first, 0), std::string("/late/0.png"));
    composer->requestFinished(key(first, 1), std::string("/late/1.png"));
    EXPECT_TRUE(composer->addedImageUrlArray().empty());
    // Slot 2 finishes first; a second answer for it counts once.
    composer->requestFinished(key(second, 1), std::string("/b.png"));
    composer->requestFinished(key(second, 1), std::string("/b2.png"));
    // Two answers have come for two pictures, but both were for slot 1 of the batch. Counting
    // answers instead of slots would already have sent the save.
    EXPECT_TRUE(requestsOf("hotNewsSave").empty());
    // This has to be routed before the last answer below, because that answer sends the save.
    // Holding the save open is what lets the test see isSaving().
    answer("hotNewsSave", FakeHttpReply::neverAnswer());
    composer->requestFinished(key(second, 0), std::string("/a.png"));
    settleHere();
    // Two uploads in each of the two batches and one save make five requests.
    EXPECT_TRUE(city.waitForRequests(5, 5));
    // Paths stand in the order the uploads finished, so /b.png of the second picture comes first.
    // Its repeated answer, /b2.png, is left out.
    EXPECT_EQ(savedField("model.pics"),
              R"({"pics":[{"hot_news_pic_path":"/b.png","hot_news_pic_content":""},{"hot_news_pic_path":"/a.png","hot_news_pic_content":""}]})");
    // While the save runs, "完成" does nothing either.
    EXPECT_TRUE(composer->isSaving());
    done();
    EXPECT_EQ(requestsOf("hotNewsSave").size(), 1u);
    releaseHeld();
}

// Closing the composer during an upload must also remove its entry from the shared transfer
// manager, so that no late answer is delivered to an object that is gone.
TEST_F(PostingTest, UploadsOfAClosedComposerReportToNobody) {
    uploads(FakeHttpReply::neverAnswer());
    holding = true;
    open();
    pick(0, 1);
    write("北门菜市场今天有新鲜荔枝");
    done();
    // Makes sure the upload has really reached the server before the composer is closed.
    EXPECT_TRUE(city.waitForRequests(1, 5));
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 1u);
    // The window, the navigation and the fixture each let go here, so none of them keeps the
    // composer alive.
    window->setRootViewController(nullptr);
    navigation.reset();
    composer.reset();
    runUntilIdle();
    // The count falls to zero while the server still holds the connection open, so it is the
    // closing and not a reply that ends the entry.
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 0u);
    releaseHeld();
}

// One composer goes through every failure in turn. That works because each failure leaves it open
// with its text and ends the saving state, so the next tap sends again.
TEST_F(PostingTest, SaveFailuresKeepTheForm) {
    // A refusal shows the server's message when it has one, and an empty result counts as a
    // refusal too. A reply that is missing or can't be read falls back to "发布失败".
    const std::tuple<const char*, FakeHttpReply, const char*> cases[] = {
        {"no reply", FakeHttpReply::drop(), "发布失败"},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"内容含有敏感词"})"), "内容含有敏感词"},
        // Never an empty message for a refusal.
        {"refused without a message", FakeHttpReply::json(R"({"result":"1"})"), "发布失败"},
        {"empty result", FakeHttpReply::json(R"({"result":"","message":"稍后再试"})"), "稍后再试"},
        {"not JSON", FakeHttpReply::text(200, "busy"), "发布失败"},
    };
    open();
    write("北门菜市场今天有新鲜荔枝");
    for (const auto& [name, reply, toast] : cases) {
        SCOPED_TRACE(name);
        answer("hotNewsSave", reply);
        done();
        EXPECT_EQ(hud(), toast);
        EXPECT_EQ(top(), composer);
        EXPECT_EQ(composer->cellData()[0], "北门菜市场今天有新鲜荔枝");
        EXPECT_FALSE(composer->isSaving());
    }
    EXPECT_EQ(refresh->refreshed, 0);
}

// The text is valid, so the empty user id is what stops the post. It is stopped before any
// request, with the same toast as a failed save.
TEST_F(PostingTest, NobodySignedInSendsNoSave) {
    signIn("", kAccount);
    open();
    write("北门菜市场今天有新鲜荔枝");
    done();
    EXPECT_TRUE(requestsOf("hotNewsSave").empty());
    EXPECT_EQ(hud(), "发布失败");
}

// The device's position is followed until the user picks one; from then on the picked coordinate
// and address stay together and are what the save sends.
TEST_F(PostingTest, TheCurrentPositionUntilOneIsChosenThere) {
    platform::ReverseGeocodeResult place;
    place.errorCode = platform::kGeocodeSuccess;
    place.address = "澄岚区市民广场";
    // The geocoder knows just this point. Any other coordinate has no address, which the step to
    // 30.70 relies on.
    platform::ReverseGeocoder::answer({30.66, 104.06}, place);
    platform::LocationDevice::setAuthorization(platform::LocationAuthorization::AuthorizedWhenInUse);
    platform::LocationDevice::setCoordinate({30.66, 104.06});
    // The permission and the coordinate are in place before the composer opens, so its first
    // position already has an address.
    open();
    EXPECT_EQ(composer->locationButton()->titleForState(ui::ControlState::Normal), "澄岚区市民广场");
    // A point nobody knows: the address stays, the coordinate moves.
    platform::LocationDevice::setCoordinate({30.70, 104.20});
    settle();
    EXPECT_EQ(composer->address(), "澄岚区市民广场");
    EXPECT_DOUBLE_EQ(composer->locationCoordinate().latitude, 30.70);
    // The picker opens on the current point.
    ASSERT_TRUE(driver.tap(composer->locationButton()).ok());
    settle();
    auto picker = std::dynamic_pointer_cast<KQ_LocationSelectViewController>(top());
    ASSERT_TRUE(picker);
    EXPECT_DOUBLE_EQ(picker->locatedCoordinate().latitude, 30.70);
    // Back to the composer, whose text cell and "完成" button are used again below.
    navigation->popViewController(false);
    settle();
    // Hands over a position the way the location picker would: latitude first, then the address
    // that belongs to it.
    composer->locatioWithCoordinate({30.655, 104.052}, std::string("澄岚区澄岚路与滨河路口"));
    EXPECT_EQ(composer->locationButton()->titleForState(ui::ControlState::Normal), "澄岚区澄岚路与滨河路口");
    // Later updates no longer replace the chosen position.
    platform::LocationDevice::setCoordinate({30.66, 104.06});
    // This point does have a geocoder answer, so a composer that still followed the device would
    // switch back to "澄岚区市民广场".
    settle();
    EXPECT_EQ(composer->address(), "澄岚区澄岚路与滨河路口");
    write("北门菜市场今天有新鲜荔枝");
    done();
    EXPECT_EQ(savedField("model.hot_news_lat"), "30.655000");
    EXPECT_EQ(savedField("model.hot_news_lng"), "104.052000");
    EXPECT_EQ(savedField("model.hot_news_address"), "澄岚区澄岚路与滨河路口");
}

// The row is the text part plus 44 for the buttons. An empty text takes the minimum of 96, which
// gives 96 + 44 = 140.
TEST_F(PostingTest, TheTextRowGrowsAndTheButtonsFollow) {
    open();
    EXPECT_EQ(composer->tableView()->rectForRow({0, 0}).height(), 140);
    EXPECT_EQ(composer->locationButton()->frame().minY(), 96);
    std::string longText;
    // Thirteen characters twelve times make 156, enough to wrap past the minimum height.
    for (int i = 0; i < 12; ++i) longText += "北门菜市场今天有新鲜荔枝，";
    write(longText);
    // The exact height depends on how the text wraps, so the test reads it from the composer and
    // checks the buttons and the row against it.
    const ui::Float h = composer->cellHeight();
    EXPECT_GT(h, 96);
    EXPECT_EQ(composer->locationButton()->frame().minY(), h);
    EXPECT_EQ(composer->addImageButton()->frame().minY(), h);
    EXPECT_EQ(composer->tableView()->rectForRow({0, 0}).height(), h + 44);
    // Types handed back by the chooser are kept, never sent.
    composer->selectedTags({HotNewsType::initWithDataDic(platform::Value::object({{"model.code", "1"}, {"model.name", "路况"}}))});
    EXPECT_EQ(composer->selectedTag().size(), 1u);
}

}  // namespace
