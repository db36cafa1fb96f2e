/*
 * Drives the QR code screen against a fake city server and checks its addresses, layout, downloads
 * and closing. A test signs a user in and then opens the page, in that order, as the page shows
 * the stored user's name and pictures. Pictures arrive later than the page, so tests run the loop
 * until they are in, and the requests the server recorded show what was asked for.
 */
#include "app/common/kq_e_code_view_controller.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/common/user_utils.h"
#include "platform/bundle/settings.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

using ui::Color;
using ui::Rect;

namespace {

class Opener : public KQ_BaseViewController {};

// w × h pixels of one colour, as PNG bytes.
std::string pngOf(const Color& color, int w, int h) {
    const auto bytes = ui::Image::fromColor(color, {static_cast<double>(w), static_cast<double>(h)}, 1)->pngData();
    return std::string(bytes->begin(), bytes->end());
}

class MyQRPage : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Both addresses must be overridden before a page opens, or its requests would miss the
        // fake server.
        platform::Settings::shared().setOverride("cityServerBase", server.url("/city"));
        platform::Settings::shared().setOverride("identityServiceBase", server.url("/ca"));
        server.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"1"}})"));
        server.route("GET", "/city/upload/qr/u1.png", FakeHttpReply::text(200, pngOf(Color::black(), 140, 140), "image/png"));
        server.route("GET", "/city/upload/head/u1.png", FakeHttpReply::text(200, pngOf(Color::red(), 60, 60), "image/png"));
        nav = std::make_shared<ui::NavigationController>(std::make_shared<Opener>());
        window->setRootViewController(nav);
        driver.runLayout();
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        ScreenFixture::TearDown();
    }

    void signIn(const std::string& qr, const std::string& avatar) {
        UserInfo user;
        user.username = "张三";
        user.userqr = qr;
        user.extend3 = avatar;
        UserUtils::setUserInfo(user);
    }
    void openPage() {
        page = std::make_shared<KQ_ECodeViewController>();
        nav->pushViewController(page, true);
        // Runs past the animated push, then lays out so that frames can be read.
        advance(0.4);
        driver.runLayout();
    }
    // Picture downloads (GET) to the path, or to any path.
    std::size_t requestsTo(const std::string& path = {}) const {
        std::size_t n = 0;
        // POST requests are left out, so the user info call does not disturb the counts.
        for (const auto& r : server.requests())
            if (r.method == "GET" && (path.empty() || r.path == path)) ++n;
        return n;
    }

    SandboxHome home;
    FakeHttpServer server;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<KQ_ECodeViewController> page;
};

}  // namespace

TEST(MyQRPageAddress, AvatarPathIsAppendedAsItIsAndQRPathAfterASlash) {
    const std::string base = "http://city.example:8080/city";
    EXPECT_EQ(KQ_ECodeViewController::avatarAddress(base, "/upload/a.png"), base + "/upload/a.png");
    // The avatar path must bring its own slash: without one, the result ends in cityupload/a.png.
    EXPECT_EQ(KQ_ECodeViewController::avatarAddress(base, "upload/a.png"), base + "upload/a.png");
    EXPECT_EQ(KQ_ECodeViewController::qrAddress(base, "upload/q.png"), base + "/upload/q.png");
    EXPECT_EQ(KQ_ECodeViewController::qrAddress(base, "/upload/q.png"), base + "//upload/q.png");
}

TEST_F(MyQRPage, CardLayoutOnA320By568Screen) {
    signIn("upload/qr/u1.png", "/upload/head/u1.png");
    openPage();
    EXPECT_EQ(page->getTitle(), "二维码");
    EXPECT_EQ(page->pageName(), "二维码");
    ASSERT_TRUE(page->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(page->view()->backgroundColor(), Color::rgb(238, 238, 238));

    auto card = page->cardView();
    // 320 less a margin of 15 on both sides gives 290. The height is the 110 above the QR panel
    // plus the panel's 294.
    EXPECT_EQ(card->frame(), Rect(15, 20, 290, 404));
    EXPECT_EQ(card->backgroundColor(), Color::rgb(245, 245, 245));
    EXPECT_EQ(card->layer().cornerRadius(), 5);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_EQ(card->layer().borderWidth(), 1);
    EXPECT_EQ(card->layer().borderColor(), Color::rgb(212, 212, 212));

    EXPECT_EQ(page->avatarView()->frame(), Rect(20, 20, 60, 60));
    // Half of the 60 point side, which together with clipping makes the avatar a circle.
    EXPECT_EQ(page->avatarView()->layer().cornerRadius(), 30);
    EXPECT_TRUE(page->avatarView()->clipsToBounds());

    auto name = page->nameLabel();
    EXPECT_EQ(name->frame(), Rect(100, 30, 180, 20));
    EXPECT_EQ(name->text(), "张三");
    EXPECT_EQ(name->textColor(), Color::rgb(73, 73, 73));
    EXPECT_EQ(name->font(), ui::Font::systemFont(16));

    EXPECT_EQ(page->qrPanel()->frame(), Rect(0, 110, 290, 294));
    EXPECT_EQ(page->qrPanel()->backgroundColor(), Color::white());
    // Centred in the panel: (290 - 140) / 2 = 75 and (294 - 140) / 2 = 77.
    EXPECT_EQ(page->qrImageView()->frame(), Rect(75, 77, 140, 140));
    EXPECT_EQ(page->qrImageView()->superview(), page->qrPanel());
}

TEST_F(MyQRPage, ShowsTheQRAndAvatarPicturesFromTheCityServer) {
    // The QR picture is held back until the page has been seen without it: on
    // a busy machine a reply that came at once could be in before the look.
    std::promise<void> release;
    server.route("GET", "/city/upload/qr/u1.png",
                 [released = release.get_future().share(), png = pngOf(Color::black(), 140, 140)](const FakeHttpRequest&) {
                     // The limit lets the handler finish even if the release never comes.
                     released.wait_for(std::chrono::seconds(10));
                     return FakeHttpReply::text(200, png, "image/png");
                 });
    signIn("upload/qr/u1.png", "/upload/head/u1.png");
    openPage();
    EXPECT_FALSE(page->qrImageView()->image());
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return page->qrImageView()->image() && page->avatarView()->image(); }));
    EXPECT_EQ(page->qrImageView()->image()->pixelWidth(), 140);
    // The colours tell the two pictures apart, so swapped views would fail here.
    EXPECT_EQ(page->qrImageView()->image()->pixelColor(70, 70), Color::black());
    EXPECT_EQ(page->avatarView()->image()->pixelColor(30, 30), Color::red());
    EXPECT_EQ(requestsTo("/city/upload/qr/u1.png"), 1u);
    EXPECT_EQ(requestsTo("/city/upload/head/u1.png"), 1u);

    ASSERT_TRUE(driver.back().ok());
    advance(0.4);
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(MyQRPage, NoAvatarPathShowsTheDefaultPictureAtOnce) {
    signIn("upload/qr/u1.png", "");
    openPage();
    ASSERT_TRUE(page->avatarView()->image());
    EXPECT_EQ(page->avatarView()->image()->name(), "icon_default.png");
    ASSERT_TRUE(runUntil([&] { return page->qrImageView()->image() != nullptr; }));
    // The total equals the count for the QR path alone, so no avatar was asked for.
    EXPECT_EQ(requestsTo(), 1u);
    EXPECT_EQ(requestsTo("/city/upload/qr/u1.png"), 1u);
}

TEST_F(MyQRPage, LeadingSlashOfTheQRPathGivesTwoSlashes) {
    // The blue picture differs from the black one at the single-slash path, so its colour shows
    // which address was used.
    server.route("GET", "/city//upload/qr/u1.png", FakeHttpReply::text(200, pngOf(Color::blue(), 10, 10), "image/png"));
    signIn("/upload/qr/u1.png", "/upload/head/u1.png");
    openPage();
    ASSERT_TRUE(runUntil([&] { return page->qrImageView()->image() != nullptr; }));
    EXPECT_EQ(requestsTo("/city//upload/qr/u1.png"), 1u);
    EXPECT_EQ(page->qrImageView()->image()->pixelColor(5, 5), Color::blue());
}

TEST_F(MyQRPage, FailedDownloadsLeaveTheViewsEmpty) {
    server.route("GET", "/city/upload/qr/bad.png", FakeHttpReply::text(200, "<html>not a picture</html>", "text/html"));
    // A real picture sent with status 404: the status has to decide, not whether the body decodes.
    server.route("GET", "/city/gone.png", FakeHttpReply::text(404, pngOf(Color::red(), 4, 4), "image/png"));
    signIn("upload/qr/bad.png", "/gone.png");
    openPage();
    // Three, because the server counts the user info POST besides the two pictures.
    ASSERT_TRUE(server.waitForRequests(3, 5));
    // Give the workers time to finish and hand anything back.
    runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(page->qrImageView()->image());
    EXPECT_FALSE(page->avatarView()->image());
}

TEST_F(MyQRPage, WithoutAQRPathThePanelStaysBlank) {
    signIn("", "");
    openPage();
    // The condition never holds, so this runs for the full time and gives an unwanted download the
    // chance to show up.
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(page->qrImageView()->image());
    EXPECT_EQ(requestsTo(), 0u);
    EXPECT_EQ(page->qrPanel()->backgroundColor(), Color::white());
}

TEST_F(MyQRPage, PageClosedBeforeTheAnswerGetsNothingAndDoesNotCrash) {
    FakeHttpReply slow = FakeHttpReply::text(200, pngOf(Color::black(), 8, 8), "image/png");
    slow.delay = 0.2;
    server.route("GET", "/city/upload/qr/slow.png", slow);
    signIn("upload/qr/slow.png", "");
    openPage();
    // A weak pointer watches the view without keeping it alive.
    std::weak_ptr<ui::ImageView> qr = page->qrImageView();
    ASSERT_TRUE(driver.back().ok());
    advance(0.4);
    // The pop has dropped the stack's reference and this drops the test's own. A pending download
    // that held the view strongly would fail the next check.
    page.reset();
    EXPECT_TRUE(qr.expired());
    ASSERT_TRUE(server.waitForRequests(2, 5));
    // Keeps the loop going, so a late answer meets a view that no longer exists.
    runUntil([] { return false; }, 0.5);
}
