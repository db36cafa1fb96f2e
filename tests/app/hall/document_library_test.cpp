// The document library in its two modes against the fake hall server:
// listing, adding pictures that upload at once, viewing, deleting, and
// handing a picture to the material list.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "app/hall/documents/image_db_vc.h"
#include "app/hall/materials/image_avatar_browser.h"
#include "app/hall/materials/image_cell.h"
#include "platform/camera/image_picker.h"
#include "platform/image/png_codec.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

constexpr const char* kMeansList = "ywcx/ywcx_meansList";
constexpr const char* kMeansUpload = "ywcx/ywcx_means_upload";
constexpr const char* kMeansDelete = "ywcx/ywcx_meansDel";

// A single-coloured, opaque 4 by 4 picture in which red is the one value that varies. Equal reds
// give equal bytes, and the upload replies depend on that to recognise a picture. The value is
// narrowed to a byte, so it has to lie between 0 and 255.
std::string libraryPng(int red) {
    auto bitmap = platform::Bitmap::create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = bitmap->pixel(x, y);
            p[0] = static_cast<std::uint8_t>(red), p[1] = 80, p[2] = 40, p[3] = 255;
        }
    auto png = platform::encodePNG(*bitmap);
    return std::string(png->begin(), png->end());
}

// Records each picture offered to it and answers with the value it was built with, so one class
// can play both a delegate that takes a picture and one that declines.
class PickingDelegate : public ImageDBDelegate {
public:
    explicit PickingDelegate(bool takes) : takes_(takes) {}
    bool didSelectItem(const ui::ImagePtr& image) override {
        chosen.push_back(image);
        return takes_;
    }
    // Keeps the image pointers themselves, so a test can check that the very image of the item was
    // handed on.
    std::vector<ui::ImagePtr> chosen;

private:
    bool takes_;
};

class DocumentLibraryTest : public HallTest {
protected:
    // The picker's availability and the viewer are static state shared by all tests. They are
    // reset before and after each one, so a camera switched off or a viewer left open can't reach
    // the next test.
    void SetUp() override {
        HallTest::SetUp();
        platform::ImagePicker::resetAvailability();
        ImageAvatarBrowser::reset();
        // These reds, 200 and 100, are not among the values that answerUploads() looks for, so
        // listed pictures can't be mistaken for uploaded ones.
        pictures.route("GET", "/pic/a.png", FakeHttpReply::text(200, libraryPng(200), "image/png"));
        pictures.route("GET", "/pic/b.png", FakeHttpReply::text(200, libraryPng(100), "image/png"));
    }
    void TearDown() override {
        // The viewer goes first, while the window and pages of the base fixture still exist.
        ImageAvatarBrowser::reset();
        platform::ImagePicker::resetAvailability();
        HallTest::TearDown();
    }
    // Turns pairs of identifier and picture path into the list's JSON, with the paths made into
    // full addresses on the picture server. No pairs give "[]". Values are not escaped.
    std::string documents(std::initializer_list<std::pair<const char*, const char*>> rows) const {
        std::string json = "[";
        for (const auto& [guid, picture] : rows) {
            // The text starts as "[", of length 1, so anything longer means that a row is already
            // there and a comma is due.
            if (json.size() > 1) json += ",";
            json += std::string(R"({"F_GUID":")") + guid + R"(","ZJURL":")" + pictures.url(picture) +
                    R"(","ZJHPWMC":"身份证"})";
        }
        return json + "]";
    }
    // The library as page 2 of affair tracking (a plain host here) or as
    // the material list's picker.
    std::shared_ptr<ImageDBVC> open(int from, const std::string& list,
                                    std::shared_ptr<ImageDBDelegate> delegate = nullptr) {
        // Scripted before the library is created, since it asks for its list as soon as it is
        // shown.
        hall.answer(kMeansList, FakeHallServer::flag(1, list));
        host_ = std::make_shared<ui::ViewController>();
        host(host_);
        auto library = std::make_shared<ImageDBVC>();
        library->setFrom(from);
        // The space kept for the container's tab bar: 49 in library mode, nothing when the library
        // is pushed as a picker.
        library->setHeight(from == 1 ? 0 : 49);
        library->setDelegate(delegate);
        if (from == 1) {
            navigation->pushViewController(library, false);
        } else {
            // A page of its container, which hosts the viewer's button.
            library->setSuperVC(host_);
            // The usual order for a child page: join the parent, add the view, then report the
            // move as done. The frame is set by hand, because no container lays this page out.
            host_->addChildViewController(library);
            host_->view()->addSubview(library->view());
            // Below the bars and the container's tab bar.
            library->view()->setFrame(ui::Rect(0, 64 + 49, 320, 568 - 64 - 49));
            library->didMoveToParentViewController(host_.get());
        }
        // The list request has gone through before the library is returned, so tests can use its
        // records at once.
        EXPECT_TRUE(waitForRequests(kMeansList, 1));
        driver.runLayout();
        return library;
    }
    // Lays out first, because the grid has cells only for items it has placed. The result is null
    // for a row without a cell, so callers have to check it.
    std::shared_ptr<ImageCell> item(ImageDBVC& library, int row) {
        driver.runLayout();
        return std::dynamic_pointer_cast<ImageCell>(
            library.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row, 0)));
    }
    // Fetches the cell anew on each try, since a reload may put another cell in that row while the
    // picture is on its way.
    bool loaded(ImageDBVC& library, int row) {
        return runUntil([&] {
            auto cell = item(library, row);
            return cell && cell->imageView()->image() != nullptr;
        });
    }
    // "新增资料" → "从手机相册选择" → a picture of that red.
    void addPicture(ImageDBVC& library, int red) {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(driver.tap(library.addButton()).ok());
        ASSERT_TRUE(driver.pressAlertButton("从手机相册选择").ok());
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        const std::string png = libraryPng(red);
        // The picture goes in as a bitmap and has to come out of the upload as the same PNG bytes,
        // or answerUploads() won't recognise it.
        auto bitmap = platform::decodePNG(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_TRUE(bitmap);
        ASSERT_TRUE(picker->pickImage(*bitmap, *bitmap));
        runUntilIdle();
        advance(1);
    }
    // Until `count` uploads arrived and no record is still uploading.
    void waitForUploads(ImageDBVC& library, size_t count) {
        // The count covers all uploads since the log was last cleared, so a test that uploads
        // repeatedly has to pass a growing number.
        EXPECT_TRUE(runUntil([&] { return hall.count(kMeansUpload) >= count; }));
        // The request's arrival says nothing about its reply, so the records are watched too. A
        // refused record leaves the list, and an empty list therefore counts as finished.
        EXPECT_TRUE(runUntil([&] {
            for (const auto& record : library.data())
                if (record->uploading) return false;
            return true;
        }));
        runUntilIdle();
    }
    // The upload answers by the picture it got: its red value picks the reply.
    void answerUploads(std::function<FakeHttpReply(int red)> reply) {
        hall.answer(kMeansUpload, [this, reply](const FakeHttpRequest& request) {
            // Stays -1 when no file part equals a known picture. Only the reds 10, 20, 30 and 40
            // are recognised, so a test with another value has to extend that list.
            int red = -1;
            for (const auto& part : request.multipartFields)
                if (part.name == "file")
                    for (int candidate : {10, 20, 30, 40})
                        if (part.data == libraryPng(candidate)) red = candidate;
            return reply(red);
        });
    }
    // The reply to an accepted upload; its zlid becomes the guid of the new record.
    static FakeHttpReply stored(std::string_view zlid) {
        return FakeHallServer::flag(1, std::string(R"({"result":"true","zlid":")") + std::string(zlid) + "\"}");
    }

    // Serves the listed pictures separately from the hall server. A path without a route, such as
    // /pic/missing.png, leaves its item without a picture.
    FakeHttpServer pictures;
    // The page under or around the library: the one a picker goes back to, and in library mode the
    // one that carries the viewer's delete button.
    std::shared_ptr<ui::ViewController> host_;
};

TEST_F(DocumentLibraryTest, LibraryModeHasTheAddButtonAndAShorterGrid) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}, {"D2", "/pic/b.png"}}));
    EXPECT_EQ(hall.lastField(kMeansList, "userToken"), kToken);
    EXPECT_EQ(hall.lastField(kMeansList, "pos"), kPos);
    EXPECT_EQ(library->navigationItem()->title(), "我的资料库");
    // B = 568 − 64 − 49.
    EXPECT_EQ(library->collectionView()->frame(), ui::Rect(16, 0, 288, 395));
    ASSERT_TRUE(library->addButton());
    // The button starts 10 below the grid, 395 + 10 = 405, and ends at 445, which leaves 10 to the
    // lower edge at 455.
    EXPECT_EQ(library->addButton()->frame(), ui::Rect(20, 405, 280, 40));
    EXPECT_EQ(library->addButton()->currentTitle(), "新增资料");
    ASSERT_EQ(library->data().size(), 2u);
    EXPECT_TRUE(loaded(*library, 1));
    EXPECT_EQ(item(*library, 0)->frame().size, ui::Size(86, 86));
    EXPECT_EQ(item(*library, 0)->frame().y(), 10);
}

TEST_F(DocumentLibraryTest, PickerModeHandsOnALoadedPictureAndGoesBack) {
    auto taker = std::make_shared<PickingDelegate>(true);
    auto library = open(1, documents({{"D1", "/pic/a.png"}, {"D2", "/pic/missing.png"}}), taker);
    // Without the tab bar and the add button the grid gets 568 − 64 − 10 = 494.
    EXPECT_EQ(library->collectionView()->frame(), ui::Rect(16, 0, 288, 494));
    EXPECT_FALSE(library->addButton());
    ASSERT_TRUE(loaded(*library, 0));
    // Waits until no fetch is running, so that the second item has no picture because its fetch
    // failed and not because it is still pending.
    runUntil([] { return platform::HttpClient::shared().runningCount() == 0; });
    runUntilIdle();

    // Not loaded: nothing is handed on.
    ASSERT_TRUE(driver.selectItem(library->collectionView(), ui::IndexPath::forItem(1, 0)).ok());
    EXPECT_TRUE(taker->chosen.empty());
    EXPECT_EQ(navigation->topViewController(), library);

    ASSERT_TRUE(driver.selectItem(library->collectionView(), ui::IndexPath::forItem(0, 0)).ok());
    ASSERT_EQ(taker->chosen.size(), 1u);
    // The same image object that the item shows is handed on.
    EXPECT_EQ(taker->chosen[0], item(*library, 0)->imageView()->image());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), host_);
}

// In picker mode a declined picture leads nowhere: the library stays on top and the viewer, which
// belongs to library mode, does not open.
TEST_F(DocumentLibraryTest, APickerDelegateThatKeepsTheDefaultMakesTapsDoNothing) {
    auto keeper = std::make_shared<ImageDBDelegate>();
    auto library = open(1, documents({{"D1", "/pic/a.png"}}), keeper);
    ASSERT_TRUE(loaded(*library, 0));
    ASSERT_TRUE(driver.selectItem(library->collectionView(), ui::IndexPath::forItem(0, 0)).ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), library);
    EXPECT_FALSE(ImageAvatarBrowser::isShown());
}

TEST_F(DocumentLibraryTest, ANewPictureSpinsThenStaysWithItsIdentifier) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}}));
    answerUploads([](int) { return stored("Z77"); });
    addPicture(*library, 10);
    // The new record is at the end of the list before the server has answered, which is why row 1
    // can be seen spinning.
    ASSERT_EQ(library->data().size(), 2u);
    auto spinning = item(*library, 1);
    ASSERT_TRUE(spinning);
    EXPECT_TRUE(spinning->indicator()->isAnimating());
    EXPECT_TRUE(spinning->imageView()->isHidden());

    waitForUploads(*library, 1);
    auto request = hall.requests(kMeansUpload).back();
    // The order of the parts is checked as well: pos, userToken, name, and the file last.
    ASSERT_EQ(request.multipartFields.size(), 4u);
    EXPECT_EQ(request.multipartFields[0].name, "pos");
    EXPECT_EQ(request.multipartFields[0].data, kPos);
    EXPECT_EQ(request.multipartFields[1].name, "userToken");
    EXPECT_EQ(request.multipartFields[1].data, kToken);
    EXPECT_EQ(request.multipartFields[2].name, "name");
    EXPECT_EQ(request.multipartFields[2].data, "image");
    EXPECT_EQ(request.multipartFields[3].filename, "file.png");

    const auto& record = library->data()[1];
    EXPECT_FALSE(record->uploading);
    // The zlid of the reply has replaced the missing identifier, so the picture can now be deleted
    // like a listed one.
    EXPECT_EQ(record->guid, "Z77");
    // The item that spun now shows the picture.
    auto shown = item(*library, 1);
    EXPECT_FALSE(shown->indicator()->isAnimating());
    EXPECT_FALSE(shown->imageView()->isHidden());
    // The item shows the picked image itself and doesn't fetch it back from the server.
    EXPECT_EQ(shown->imageView()->image(), record->localImage);
    EXPECT_TRUE(toasts().empty());
}

// Whatever the kind of failure, the record added in advance is taken out again and the listed
// document stays.
TEST_F(DocumentLibraryTest, AFailedUploadLeavesOnlyItsToast) {
    struct Case {
        FakeHttpReply reply;
        std::string toast;
    };
    // Silence and an error page give the fixed text for a failed upload, a false result gives the
    // text about the server connection, and a refusal shows the server's own message.
    const Case cases[] = {
        {FakeHallServer::silence(), "上传失败，请重试"},
        {FakeHallServer::errorPage(), "上传失败，请重试"},
        {FakeHallServer::resultFalse(), "服务器未对接成功,请重试..."},
        {FakeHallServer::refused("图片格式不正确"), "图片格式不正确"},
    };
    auto library = open(0, documents({{"D1", "/pic/a.png"}}));
    // Requests are not cleared between cases, so the expected number grows by one each time.
    size_t sent = 0;
    for (const auto& c : cases) {
        // Removes the toast of the previous case, as the comparison below allows exactly one.
        ui::Toast::hideAll();
        answerUploads([reply = c.reply](int) { return reply; });
        addPicture(*library, 20);
        EXPECT_EQ(library->data().size(), 2u);
        waitForUploads(*library, ++sent);
        EXPECT_EQ(library->data().size(), 1u) << c.toast;
        EXPECT_EQ(library->data()[0]->guid, "D1");
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
    }
}

// A reply has to find its record by identity and not by position, because the removal of the first
// moves the second from row 1 to row 0.
TEST_F(DocumentLibraryTest, TwoUploadsAtOnceEachEndOnTheirOwnRecord) {
    auto library = open(0, "[]");
    // Holds the replies back until the test lets them go. The future is shared so that both
    // waiting handlers can use it. Should the test return early, destroying the promise also ends
    // their wait.
    std::promise<void> release;
    auto released = release.get_future().share();
    answerUploads([released](int red) {
        released.wait();
        return red == 10 ? FakeHallServer::refused("重复的资料") : stored("Z" + std::to_string(red));
    });
    // Two at once (the global queue runs at least two).
    addPicture(*library, 10);
    addPicture(*library, 20);
    // Both uploads have reached the server and neither has been answered, so they really overlap.
    EXPECT_TRUE(runUntil([&] { return hall.count(kMeansUpload) == 2; }));
    ASSERT_EQ(library->data().size(), 2u);
    // Copies the pointer, since the record's place in the list is about to change and a reference
    // to the second slot would not follow it.
    const auto second = library->data()[1];
    release.set_value();
    waitForUploads(*library, 2);
    // The first was refused and left; the second stays with its own identifier.
    ASSERT_EQ(library->data().size(), 1u);
    // Compares pointers: this is the same record and not an equal one.
    EXPECT_EQ(library->data()[0], second);
    EXPECT_EQ(second->guid, "Z20");
    EXPECT_FALSE(second->uploading);
    EXPECT_EQ(toasts(), std::vector<std::string>{"重复的资料"});
}

// Covers the whole way from tapping an item to its removal: viewer, delete button, confirmation,
// request and the shorter list.
TEST_F(DocumentLibraryTest, TheViewersDeletionRemovesTheDocument) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}, {"D2", "/pic/b.png"}}));
    ASSERT_TRUE(loaded(*library, 1));
    hall.answer(kMeansDelete, FakeHallServer::confirmed());
    auto tapped = driver.selectItem(library->collectionView(), ui::IndexPath::forItem(1, 0));
    ASSERT_TRUE(tapped.ok()) << tapped.detail;
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    // The delete button appears on the surrounding page, because in library mode the library is
    // only a child of it.
    EXPECT_EQ(host_->navigationItem()->rightBarButtonItem()->displayTitle(), "删除");
    // The bar button merely asks; the request goes out after the button of the same name in the
    // alert is pressed.
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    ASSERT_TRUE(waitForRequests(kMeansDelete, 1));
    EXPECT_EQ(hall.lastField(kMeansDelete, "guid"), "D2");
    // Checks the order of the fields in the raw body: userToken at the start, guid and pos at the
    // end.
    const std::string body = hall.requests(kMeansDelete).back().body;
    EXPECT_TRUE(body.starts_with("userToken=")) << body;
    EXPECT_TRUE(body.ends_with("&guid=D2&pos=380702")) << body;
    ASSERT_EQ(library->data().size(), 1u);
    EXPECT_EQ(library->data()[0]->guid, "D1");
}

TEST_F(DocumentLibraryTest, DeletionsInFlightEachRemoveTheirOwnRecord) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}, {"D2", "/pic/b.png"}, {"D3", "/pic/b.png"}}));
    hall.answer(kMeansDelete, [](const FakeHttpRequest& request) {
        // D1 is the one that can't be deleted, so the test ends with a known survivor and a single
        // toast.
        return request.formField("guid") == "D1" ? FakeHallServer::resultFalse() : FakeHallServer::confirmed();
    });
    // Both asked before either answers: by row they would be 1 and 2.
    library->deleteDidClick(1);
    // A reply handled by row would go wrong here: once row 1 is gone, D3 has moved up and row 2 no
    // longer exists.
    library->deleteDidClick(2);
    library->deleteDidClick(0);
    // There is no row 7, so this call sends nothing and the count stays at 3.
    library->deleteDidClick(7);
    ASSERT_TRUE(waitForRequests(kMeansDelete, 3));
    EXPECT_EQ(hall.count(kMeansDelete), 3u);
    ASSERT_EQ(library->data().size(), 1u);
    EXPECT_EQ(library->data()[0]->guid, "D1");
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器未对接成功,请重试..."});

    // The reply for a record gone meanwhile removes nothing.
    hall.answer(kMeansDelete, FakeHallServer::confirmed());
    // Both calls concern D1, and both requests go out, which brings the count from 3 to 5. The
    // first reply removes the record and the second finds none.
    library->deleteDidClick(0);
    library->deleteDidClick(0);
    ASSERT_TRUE(waitForRequests(kMeansDelete, 5));
    EXPECT_TRUE(library->data().empty());
}

TEST_F(DocumentLibraryTest, APictureStillUploadingIsNotDeleted) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}}));
    std::promise<void> release;
    auto released = release.get_future().share();
    answerUploads([released](int) {
        released.wait();
        return stored("Z9");
    });
    addPicture(*library, 40);
    // The upload has arrived and is held there, so the record stays in its uploading state for the
    // steps that follow.
    EXPECT_TRUE(runUntil([&] { return hall.count(kMeansUpload) == 1; }));
    // The spinning item still opens the viewer on its own picture.
    ASSERT_TRUE(driver.selectItem(library->collectionView(), ui::IndexPath::forItem(1, 0)).ok());
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    EXPECT_EQ(ImageAvatarBrowser::shownImageView()->image(), library->data()[1]->localImage);
    // The viewer offers deletion as usual and even the confirmation can be pressed, but no request
    // follows while the record has no identifier from the server.
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    runUntilIdle();
    EXPECT_EQ(hall.count(kMeansDelete), 0u);
    EXPECT_EQ(library->data().size(), 2u);
    release.set_value();
    // The attempt has not disturbed the upload: once answered, it gives the record its identifier
    // in the normal way.
    waitForUploads(*library, 1);
    EXPECT_EQ(library->data().size(), 2u);
    EXPECT_EQ(library->data()[1]->guid, "Z9");
}

TEST_F(DocumentLibraryTest, WithoutACameraTakingAPhotoSaysSo) {
    // Holds for the whole process until TearDown() resets it.
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    auto library = open(0, "[]");
    ASSERT_TRUE(driver.tap(library->addButton()).ok());
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    auto alerts = ui::AlertView::visibleAlerts();
    // Exactly one alert: the choice of sources has closed before the message appears.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "您的设备没有相机");
    EXPECT_FALSE(platform::ImagePicker::presented());
}

// A list that can't be used leaves no records. Whether a toast comes with it depends on the kind
// of reply.
TEST_F(DocumentLibraryTest, BadListRepliesLeaveAnEmptyGrid) {
    struct Case {
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    // No answer gives the network text and a refusal its own message. An object in place of the
    // array and a body that isn't JSON are passed over silently.
    const Case cases[] = {
        {FakeHallServer::silence(), {"网络不太给力哦~~"}},
        {FakeHallServer::refused("登录超时"), {"登录超时"}},
        {FakeHallServer::flag(1, R"({"F_GUID":"D1"})"), {}},
        {FakeHallServer::notJson(), {}},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        // Cleared so that the wait below is for this case's request and isn't met by an earlier
        // one.
        hall.http.clearRequests();
        hall.answer(kMeansList, c.reply);
        // Built here and not through open(), which would script a successful list over the reply
        // of the case.
        auto library = std::make_shared<ImageDBVC>();
        host(library);
        ASSERT_TRUE(waitForRequests(kMeansList, 1));
        EXPECT_TRUE(library->data().empty());
        EXPECT_EQ(toasts(), c.toasts);
    }
}

}  // namespace

namespace {

// The viewer has to remember the record it shows and not its row, since a failing upload can shift
// the grid beneath it.
TEST_F(DocumentLibraryTest, TheViewersDeletionIsOfTheShownRecordAfterTheGridMoved) {
    auto library = open(0, documents({{"D1", "/pic/a.png"}}));
    std::promise<void> release;
    auto released = release.get_future().share();
    answerUploads([released](int red) {
        // Only the picture with red 10 waits. The later one is answered at once and so finishes
        // first, as Z20.
        if (red != 10) return stored("Z" + std::to_string(red));
        released.wait();
        return FakeHallServer::refused("重复的资料");
    });
    hall.answer(kMeansDelete, FakeHallServer::confirmed());
    addPicture(*library, 10);
    addPicture(*library, 20);
    // The list is now D1, the held upload and the finished one, in that order, so row 2 has its
    // identifier before it is opened.
    EXPECT_TRUE(runUntil([&] { return library->data().size() == 3 && !library->data()[2]->uploading; }));
    // The viewer shows the second new picture (row 2) while the first fails.
    ASSERT_TRUE(driver.selectItem(library->collectionView(), ui::IndexPath::forItem(2, 0)).ok());
    ASSERT_TRUE(ImageAvatarBrowser::isShown());
    // The refusal removes row 1 while the viewer is open, and the shown record moves from row 2 to
    // row 1.
    release.set_value();
    EXPECT_TRUE(runUntil([&] { return library->data().size() == 2; }));
    ASSERT_TRUE(driver.tapBarButton("删除").ok());
    ASSERT_TRUE(driver.pressAlertButton("删除").ok());
    ASSERT_TRUE(waitForRequests(kMeansDelete, 1));
    // By its old row 2 the deletion would find no record in a list of two; by identity it reaches
    // Z20 and leaves D1.
    EXPECT_EQ(hall.lastField(kMeansDelete, "guid"), "Z20");
    ASSERT_EQ(library->data().size(), 1u);
    EXPECT_EQ(library->data()[0]->guid, "D1");
}

}  // namespace
