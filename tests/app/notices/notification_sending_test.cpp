// Sending a notice: the chain of uploads and "savemessage", the checks, the
// kept uploads and every failure's message.
#include <gtest/gtest.h>

#include <fstream>

#include "app/contacts/choosers/kq_contact_group_custom_view_controller.h"
#include "platform/media/mp3_encoder.h"
#include "platform/store/atomic_file.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/label.h"
#include "tests/app/notices/composer_fixture.h"

namespace {

using Composer = KQ_NotificationCreateViewController;

// By default the server accepts the notice, so a test only has to arrange the replies it wants to
// go wrong.
class NotificationSendingTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        answer("savemessage", R"({"result":"0"})");
    }
    // Calls the composer's chooser callback directly with a throwaway chooser, so the accounts
    // arrive without driving the contact screen.
    void receivers(std::vector<std::string> accounts) {
        KQ_ContactGroupCustomViewController chooser;
        composer->viewControllerDidFinishSelectedSources(chooser, accounts, {});
    }
    // Returns a copy of the latest "savemessage" request, or nothing if none went out, which lets
    // a test assert that the notice was held back.
    std::optional<FakeHttpRequest> saved() {
        auto all = requestsOf("savemessage");
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    // Parses the attachment field of the last notice. A missing request, field or valid JSON ends
    // in an empty value instead of an exception, so the caller's own checks report the failure.
    platform::Value attachment() {
        auto request = saved();
        if (!request) return {};
        return platform::Value::parseJSON(request->formField("model.attachment").value_or("")).value_or(platform::Value());
    }
    // Taps and then runs the chain to its end. Tests that need to act while a request is under way
    // call tapSend() alone.
    void send() {
        tapSend();
        settle();
    }
};

TEST_F(NotificationSendingTest, TextOnlyIsOneRequestAndClosesHalfASecondLater) {
    ASSERT_TRUE(open());
    receivers({"a", "b"});
    typeText("明天 9 点开会");
    send();
    // With no picture and no clip the upload steps are skipped altogether.
    EXPECT_EQ(chain(), std::vector<std::string>{"savemessage"});
    auto request = saved();
    ASSERT_TRUE(request);
    EXPECT_EQ(platform::percentDecode(request->formField("model.content").value_or("")), "明天 9 点开会");
    EXPECT_EQ(request->formField("model.ids"), "a,b");
    EXPECT_EQ(request->formField("model.createby"), kUserId);
    EXPECT_EQ(request->formField("model.createname"), "林晓");
    EXPECT_EQ(request->formField("model.send_time"), "0");
    EXPECT_EQ(request->formField("model.attachment"), R"({"items":[]})");
    EXPECT_EQ(hud(), "发布成功");
    // The sending flag stays up after success, until the screen closes. That is what makes the
    // second tap below harmless.
    EXPECT_TRUE(composer->isSend());
    // The two advances bracket the half second: at 0.4 s the composer is still on top, and at 0.4
    // + 0.2 = 0.6 s it is gone.
    advance(0.4);
    EXPECT_EQ(top(), composer);
    tapSend();  // the button does nothing in the meantime
    advance(0.2);
    settle();
    // Still one request after the extra tap, so the pause before closing can't send the notice
    // twice.
    EXPECT_EQ(requestsOf("savemessage").size(), 1u);
    EXPECT_EQ(top(), root);
}

// The notice has to go last, because its attachment field lists the addresses that the two uploads
// bring back.
TEST_F(NotificationSendingTest, APictureAndAClipMakeThreeRequestsInOrder) {
    ASSERT_TRUE(open());
    receivers({"a"});
    typeText("x");
    // The time chosen here should reappear in model.send_time with seconds added.
    composer->selectedSendState(1, "2015-05-01 15:30");
    pickPicture();
    record(3);
    send();
    EXPECT_EQ(chain(), (std::vector<std::string>{"upload image.png image/png", "upload record.amr video/amr",
                                                 "savemessage"}));
    // The picture goes as JPEG under its PNG name, the clip as AMR.
    const auto requests = city.requests();
    // Collects what each upload carried, in order of arrival. Filtering on the path leaves out the
    // notice itself, which is not sent there.
    std::vector<std::string> bodies;
    for (const auto& r : requests)
        if (r.path == "/city/upload.do") bodies.push_back(r.multipartFields.at(0).data);
    ASSERT_EQ(bodies.size(), 2u);
    // FF D8 opens a JPEG stream and "#!AMR" with a newline heads an AMR file, so the formats are
    // judged by the bytes and not by the file names.
    EXPECT_EQ(bodies[0].substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bodies[1].substr(0, 6), "#!AMR\n");
    auto items = attachment()["items"];
    ASSERT_EQ(items.count(), 2u);
    EXPECT_EQ(items[0]["name"].text(), "image");
    EXPECT_EQ(items[0]["url"].text(), "/upload/image.png");
    EXPECT_EQ(items[0]["type"].text(), "1");
    EXPECT_EQ(items[1]["name"].text(), "record");
    EXPECT_EQ(items[1]["url"].text(), "/upload/record.amr");
    EXPECT_EQ(items[1]["type"].text(), "2");
    EXPECT_EQ(saved()->formField("model.ids"), "a");
    EXPECT_EQ(saved()->formField("model.send_time"), "2015-05-01 15:30:00");
}

// Each row fails at most one check. Receivers and text are required and the text has an upper
// limit; a notice held back leaves the composer ready for another try.
TEST_F(NotificationSendingTest, TheChecksAfterTheUploads) {
    struct Case {
        const char* name;
        std::vector<std::string> receivers;
        std::string text;
        const char* shown;  // "" sent
    };
    // 300 characters of three UTF-8 bytes each make 900 bytes. This text is accepted, so the limit
    // can't be counting bytes.
    const std::string cjk300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "字";
        return s;
    }();
    // 151 characters but 302 UTF-16 units. The refusal shows that the limit counts units and not
    // characters.
    const std::string emoji151 = [] {
        std::string s;
        for (int i = 0; i < 151; ++i) s += "😀";  // two UTF-16 units each
        return s;
    }();
    // The boundary is inclusive: 300 passes and 301 does not. Text of spaces only counts as text
    // and is sent untrimmed.
    const Case cases[] = {
        {"no receivers", {}, "x", "请选择接收人"},
        {"no text", {"a"}, "", "文字内容为必填"},
        {"300 characters", {"a"}, cjk300, ""},
        {"301 characters", {"a"}, cjk300 + "字", "文字内容限制最多300字"},
        {"302 UTF-16 units", {"a"}, emoji151, "文字内容限制最多300字"},
        {"spaces only", {"a"}, "   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each row, otherwise a notice sent by an earlier row would be
        // found by the checks below.
        city.clearRequests();
        ASSERT_TRUE(open());
        receivers(c.receivers);
        typeText(c.text);
        send();
        // An empty expected message marks the rows that must go out; the others must show their
        // message and send nothing.
        if (*c.shown) {
            EXPECT_EQ(hud(), c.shown);
            EXPECT_TRUE(requestsOf("savemessage").empty());
            EXPECT_FALSE(composer->isSend());
        } else {
            EXPECT_EQ(hud(), "发布成功");
            ASSERT_TRUE(saved());
            EXPECT_EQ(platform::percentDecode(saved()->formField("model.content").value_or("")), c.text);
        }
        // Leaving the composer and dismissing the message keeps one row's result from being read
        // as the next one's.
        navigation->popToRootViewController(false);
        settle();
        ui::ProgressHUD::dismiss();
    }
}

// The second tap comes before anything has settled, while the first chain is still running. It
// must be ignored, or the picture and the notice would both go out twice.
TEST_F(NotificationSendingTest, TwoQuickTapsStartOneChain) {
    ASSERT_TRUE(open());
    receivers({"a"});
    typeText("x");
    pickPicture();
    tapSend();
    tapSend();
    settle();
    EXPECT_EQ(chain(), (std::vector<std::string>{"upload image.png image/png", "savemessage"}));
}

TEST_F(NotificationSendingTest, AKeptUploadIsNotRepeatedUntilItsPictureOrClipChanges) {
    ASSERT_TRUE(open());
    typeText("x");
    pickPicture();
    record(2);
    send();  // no receivers: the uploads happen first
    EXPECT_EQ(hud(), "请选择接收人");
    EXPECT_EQ(chain(), (std::vector<std::string>{"upload image.png image/png", "upload record.amr video/amr"}));
    // The refusal came after both uploads had succeeded, so their results are kept for the next
    // attempt.
    EXPECT_TRUE(composer->isUploadImage());
    EXPECT_TRUE(composer->isUploadRecord());

    receivers({"a"});
    city.clearRequests();
    send();
    EXPECT_EQ(chain(), std::vector<std::string>{"savemessage"});
    // Nothing was uploaded this time, yet both items are in the notice: their addresses come from
    // the kept uploads.
    EXPECT_EQ(attachment()["items"].count(), 2u);
    navigation->popToRootViewController(false);
    settle();

    // A new picture, or a new clip, goes up again; a deleted clip is not sent.
    city.clearRequests();
    ASSERT_TRUE(open());
    typeText("x");
    pickPicture();
    record(2);
    send();
    // Choosing another picture makes the kept upload stale, so the picture has to go up again
    // although one was already there.
    pickPicture(12);
    // Deleting the clip also clears its flag and address. If the address stayed, the notice would
    // still list a recording the user had removed.
    composer->deleteButtonAction();
    EXPECT_FALSE(composer->isUploadRecord());
    EXPECT_TRUE(composer->fileAddress().empty());
    receivers({"a"});
    city.clearRequests();
    send();
    EXPECT_EQ(chain(), (std::vector<std::string>{"upload image.png image/png", "savemessage"}));
    ASSERT_EQ(attachment()["items"].count(), 1u);
    EXPECT_EQ(attachment()["items"][0]["name"].text(), "image");
}

// The recorder is not stopped before the tap. Sending must finish the recording itself and then
// take the clip through the same voice step as any other.
TEST_F(NotificationSendingTest, SendingWhileRecordingSendsTheClipSoFar) {
    ASSERT_TRUE(open());
    receivers({"a"});
    typeText("x");
    platform::AudioInput::pushTone(440, 10, 8000);
    tapRecorder();
    advance(2);
    send();
    EXPECT_EQ(composer->recorderState(), Composer::kRecorded);
    EXPECT_EQ(chain(), (std::vector<std::string>{"upload record.amr video/amr", "savemessage"}));
    EXPECT_EQ(hud(), "发布成功");
}

// Walks the chain step by step: each failure stops it, shows the message of that step, clears the
// sending flag and leaves the composer open for another try.
TEST_F(NotificationSendingTest, EachFailureSaysWhatWentWrong) {
    struct Case {
        const char* name;
        bool picture;
        bool clip;
        // The reply is a function of the request, so one row can accept the picture and refuse the
        // clip.
        std::function<FakeHttpReply(const FakeHttpRequest&)> upload;
        FakeHttpReply save;
        const char* shown;
    };
    // Accepts an upload and echoes its file name in the path, so record.amr comes back as
    // /upload/record.amr.
    const auto ok = [](const FakeHttpRequest& r) {
        return FakeHttpReply::json(R"({"result":"0","path":"/upload/)" + r.multipartFields.at(0).filename.value_or("") +
                                   "\"}");
    };
    // ok is captured by value, so the copy stored in the table stands on its own.
    const auto failVoice = [ok](const FakeHttpRequest& r) {
        if (r.multipartFields.at(0).filename == "record.amr") return FakeHttpReply::text(500, "busy");
        return ok(r);
    };
    // An upload succeeds only with result zero and a path: a zero without a path fails, and so
    // does a path with result "1". For the notice, the server's message is shown if there is one,
    // otherwise the general "发布失败".
    const Case cases[] = {
        {"picture upload 500", true, false, [](const FakeHttpRequest&) { return FakeHttpReply::text(500, "busy"); },
         FakeHttpReply::json(R"({"result":"0"})"), "图片上传失败"},
        {"picture upload without a path", true, false,
         [](const FakeHttpRequest&) { return FakeHttpReply::json(R"({"result":"0"})"); },
         FakeHttpReply::json(R"({"result":"0"})"), "图片上传失败"},
        {"picture upload refused", true, false,
         [](const FakeHttpRequest&) { return FakeHttpReply::json(R"({"result":"1","path":"/x"})"); },
         FakeHttpReply::json(R"({"result":"0"})"), "图片上传失败"},
        {"voice upload 500", true, true, failVoice, FakeHttpReply::json(R"({"result":"0"})"), "语音上传失败"},
        {"no reply to the notice", false, false, ok, FakeHttpReply::drop(), "发布失败"},
        {"refused notice", false, false, ok, FakeHttpReply::json(R"({"result":"1","message":"接收人不存在"})"),
         "接收人不存在"},
        {"refused without a reason", false, false, ok, FakeHttpReply::json(R"({"result":"-1"})"), "发布失败"},
        {"not JSON", false, false, ok, FakeHttpReply::text(200, "<html>"), "发布失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        answerUploads(c.upload);
        answer("savemessage", c.save);
        ASSERT_TRUE(open());
        receivers({"a"});
        typeText("x");
        if (c.picture) pickPicture();
        if (c.clip) record(2);
        send();
        EXPECT_EQ(hud(), c.shown);
        EXPECT_FALSE(composer->isSend());
        EXPECT_EQ(top(), composer);
        // The failure keeps what was done: the next attempt goes on from there.
        if (std::string(c.name) == "voice upload 500") {
            EXPECT_TRUE(composer->isUploadImage());
            // The server now accepts uploads. The picture was kept from the first attempt, so the
            // retry repeats only the clip and then sends the notice.
            answerUploads(ok);
            city.clearRequests();
            send();
            EXPECT_EQ(chain(), (std::vector<std::string>{"upload record.amr video/amr", "savemessage"}));
        }
        navigation->popToRootViewController(false);
        settle();
        ui::ProgressHUD::dismiss();
    }
}

TEST_F(NotificationSendingTest, AnUnreadableRecordingIsAConversionFailure) {
    ASSERT_TRUE(open());
    receivers({"a"});
    typeText("x");
    record(2);
    // Overwrites the finished recording behind the composer's back. Conversion happens during the
    // send, so the damage only shows then, and before any request has gone out.
    ASSERT_TRUE(platform::writeFileAtomically(Composer::recordPath(), std::string_view("not a wav file")));
    send();
    EXPECT_EQ(hud(), "语音转换失败");
    EXPECT_FALSE(composer->isSend());
    EXPECT_TRUE(chain().empty());
}

// A reply may arrive after the user has left the screen. The upload must not keep the composer
// alive, and its late result must not continue the chain to "savemessage".
TEST_F(NotificationSendingTest, AReleasedComposerHearsNothingOfItsUpload) {
    ASSERT_TRUE(open());
    receivers({"a"});
    typeText("x");
    pickPicture();
    // The reply is held back until releaseHeld(), which keeps the upload open while the composer
    // goes away.
    answerUploads(held([](const FakeHttpRequest& r) {
        return FakeHttpReply::json(R"({"result":"0","path":"/upload/)" + r.multipartFields.at(0).filename.value_or("") +
                                   "\"}");
    }));
    // Counting from here ignores any earlier requests, so the wait ends when the upload itself has
    // reached the server.
    const size_t before = city.requestCount();
    tapSend();
    ASSERT_TRUE(city.waitForRequests(before + 1, 5));
    // Both the navigation stack and the fixture own the composer. Each has to let go before the
    // weak pointer can show whether the upload holds it too.
    std::weak_ptr<Composer> weak = composer;
    navigation->popToRootViewController(false);
    composer.reset();
    advance(1);
    EXPECT_TRUE(weak.expired());
    // Only now does the upload get its answer, with no composer left to receive it.
    releaseHeld();
    settle();
    EXPECT_TRUE(requestsOf("savemessage").empty());
}

TEST_F(NotificationSendingTest, TheMp3FormOfTheClip) {
    ASSERT_TRUE(open());
    record(2);
    // The call does more than write the file: on success it also starts the upload.
    ASSERT_TRUE(composer->transformCAFToMP3());
    const auto mp3 = platform::readFile(Composer::mp3Path());
    ASSERT_TRUE(mp3);
    // Checked before the bytes are indexed below, so a short file fails here instead of being read
    // past its end.
    ASSERT_GT(mp3->size(), 4u);
    // An MP3 frame's sync bits (or an ID3 tag) lead the file.
    EXPECT_TRUE(mp3->substr(0, 3) == "ID3" ||
                ((static_cast<unsigned char>((*mp3)[0]) == 0xFF) && (static_cast<unsigned char>((*mp3)[1]) & 0xE0) == 0xE0));
    settle();
    // Its upload is the send's voice step: the chain goes on to the checks.
    EXPECT_EQ(chain(), std::vector<std::string>{"upload record.amr video/amr"});
    EXPECT_TRUE(composer->isUploadRecord());
    EXPECT_EQ(composer->fileAddress(), "/upload/record.amr");
    // No receivers were chosen, so the chain stops at the first check after the upload.
    EXPECT_EQ(hud(), "请选择接收人");
    // Settings the encoder can't use give an empty result, which the caller has to test.
    EXPECT_FALSE(platform::Mp3Encoder::create(11025, 3));
}

}  // namespace
