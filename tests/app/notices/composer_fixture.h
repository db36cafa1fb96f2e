#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/contacts/chat_db_manager.h"
#include "app/notices/notifications/kq_notification_create_view_controller.h"
#include "platform/camera/image_picker.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_session.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_view.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/notices/notices_fixture.h"

// The composer against the fake city server: the upload servlet scripted
// (a stored path per upload by default), the user's contact file with the
// members of the group "g1" (the user, 10002 to 10005, and 10003 twice),
// the microphone and the picker fresh.
class ComposerTest : public NoticesTest {
protected:
    void SetUp() override {
        NoticesTest::SetUp();
        std::vector<RemarkRow> rows;
        for (const char* account : {kAccount, "10002", "10003", "10004", "10005", "10003"})
            rows.push_back({std::string(account), std::string("m") + account, std::string(""), std::string("g1"),
                            std::string("")});
        writeRemarkFile(home.file(std::string("Library/chatstore/") + kUserId + ".db"), rows);
        ChatDBManager::getChatDBManager().initDB();
        city.route("POST", "/city/upload.do", [this](const FakeHttpRequest& r) {
            std::function<FakeHttpReply(const FakeHttpRequest&)> handler;
            {
                std::lock_guard<std::mutex> lock(uploadMutex_);
                handler = upload_;
            }
            if (handler) return handler(r);
            return FakeHttpReply::json(R"({"result":"0","path":"/upload/)" +
                                       r.multipartFields.at(0).filename.value_or("") + "\"}");
        });
        platform::AudioInput::reset();
        platform::AudioSession::resetShared();
        platform::ImagePicker::resetAvailability();
        ui::Keyboard::shared().reset();
    }
    void TearDown() override {
        composer.reset();
        ui::Keyboard::shared().reset();
        platform::AudioInput::reset();
        NoticesTest::TearDown();
    }
    void answerUploads(std::function<FakeHttpReply(const FakeHttpRequest&)> handler) {
        std::lock_guard<std::mutex> lock(uploadMutex_);
        upload_ = std::move(handler);
    }

    // The composer as the opener makes it ("" normal mode, else a group's id).
    std::shared_ptr<KQ_NotificationCreateViewController> open(const std::string& groupId = "") {
        auto screen = std::dynamic_pointer_cast<KQ_NotificationCreateViewController>(
            ScreenOpeners::make(ScreenOpeners::shared().newNotification, "KQ_NotificationCreateViewController", groupId));
        if (!screen) return nullptr;
        push(screen);
        ui::Driver().runLayout();
        composer = screen;
        return screen;
    }
    void typeText(const std::string& text) { composer->textView()->setText(text); }
    void tapRecorder() { composer->recordButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside); }
    // A recording of `seconds` whole seconds, stopped by a tap.
    void record(int seconds) {
        platform::AudioInput::pushTone(440, seconds + 1, 8000);
        tapRecorder();
        advance(seconds);
        tapRecorder();
    }
    // A picture picked from the library through the attachment row.
    void pickPicture(int side = 8) {
        ui::Driver driver;
        ASSERT_TRUE(driver.selectRow(composer->tableview(), {0, 2}).ok());
        ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
        advance(1);
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        auto bitmap = platform::Bitmap::create(side, side);
        ASSERT_TRUE(bitmap);
        ASSERT_TRUE(picker->pickImage(*bitmap));
        advance(1);
        settle();
    }
    void tapSend() {
        ASSERT_TRUE(ui::Driver().tapBarButton("发送").ok());
    }
    // Requests to the upload servlet and to "savemessage", in arrival order.
    std::vector<std::string> chain() {
        std::vector<std::string> out;
        for (const auto& r : city.requests()) {
            if (r.path == "/city/upload.do")
                out.push_back("upload " + r.multipartFields.at(0).filename.value_or("") + " " +
                              r.multipartFields.at(0).contentType);
            else if (r.query == "operate=savemessage")
                out.push_back("savemessage");
        }
        return out;
    }

    std::shared_ptr<KQ_NotificationCreateViewController> composer;

private:
    std::mutex uploadMutex_;
    std::function<FakeHttpReply(const FakeHttpRequest&)> upload_;
};
