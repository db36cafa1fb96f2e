/*
 * Drives the profile page through a simulated user and checks the labels, the stored user record
 * and the form fields sent to a fake server. Every test puts its wishes into the shared record,
 * stores it with UserUtils::setUserInfo, and only then opens a page. The avatar tests continue
 * through action sheet, image picker and cropper to two requests in a row: the upload, whose reply
 * names a path, and "updateuserinfo", which carries that path. Time moves only when a test asks,
 * so checks follow a settle or an advance.
 */
#include <gtest/gtest.h>

#include "app/account/profile/id_card_view_controller.h"
#include "app/account/profile/kq_setting_sex_view_controller.h"
#include "app/account/profile/kq_setting_user_info_text_field_view_controller.h"
#include "app/account/profile/kq_user_info_view_controller.h"
#include "app/account/profile/profile_values.h"
#include "app/account/profile/vp_image_cropper_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/camera/image_picker.h"
#include "platform/image/image_codec.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/text/utf16.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/settings_fixture.h"

namespace {

// Makes a one-colour PNG and returns its bytes as a string, the form a fake reply body takes. The
// colour lets a test tell which picture arrived.
std::string profilePng(int width, int height, ui::Color colour = ui::Color::red()) {
    auto image = ui::Image::fromColor(colour, {static_cast<ui::Float>(width), static_cast<ui::Float>(height)});
    auto bytes = image->pngData();
    return std::string(bytes->begin(), bytes->end());
}

class ProfileTest : public SignedInTest {
protected:
    // The base SetUp has to run first, because it prepares the fake server that the route is added
    // to. Picker availability is static state, so it is reset here; otherwise a test that switches
    // the camera off would affect the ones after it.
    void SetUp() override {
        SignedInTest::SetUp();
        city.route("GET", "/city/upload/old.png", FakeHttpReply::text(200, profilePng(10, 10, ui::Color::blue()), "image/png"));
        platform::ImagePicker::resetAvailability();
    }
    std::string valueText(int tag) {
        auto label = std::dynamic_pointer_cast<ui::Label>(driver.findByTag(tag));
        return label ? label->text() : "<none>";
    }
    // Each call builds a new controller and replaces the one in page. Calling it again after a
    // change to the record is how a test sees the page built from the new values.
    std::shared_ptr<KQ_UserInfoViewController> open() {
        page = show(std::make_shared<KQ_UserInfoViewController>());
        return page;
    }
    std::shared_ptr<KQ_UserInfoViewController> page;
};

TEST_F(ProfileTest, TheRowsShowTheRecord) {
    record.usersign = "签名";
    record.truename = "王小明";
    record.idcard = "110101199003071234";
    record.sex = "1";
    record.email = "w@example.com";
    record.useraddr = "望舒区1号";
    UserUtils::setUserInfo(record);
    open();
    EXPECT_EQ(page->getTitle(), "个人资料");
    // Nickname, account and phone are not set in this test; their expected values come with the
    // record the fixture prepared.
    const std::pair<int, std::string> shown[] = {
        {KQ_UserInfoViewController::kNicknameTag, "老王"},        {KQ_UserInfoViewController::kAccountTag, kAccount},
        {KQ_UserInfoViewController::kSignatureTag, "签名"},       {KQ_UserInfoViewController::kTrueNameTag, "王小明"},
        {KQ_UserInfoViewController::kIdCardTag, "11010**********1234"}, {KQ_UserInfoViewController::kSexTag, "男"},
        {KQ_UserInfoViewController::kPhoneTag, "13800138000"},   {KQ_UserInfoViewController::kEmailTag, "w@example.com"},
    };
    for (const auto& [tag, text] : shown) EXPECT_EQ(valueText(tag), text) << tag;
    // The account number and the phone do nothing.
    ASSERT_TRUE(driver.selectRow(page->tableview(), {0, 2}).ok());
    ASSERT_TRUE(driver.selectRow(page->tableview(), {1, 3}).ok());
    // The second gives a push the time to finish, so an editor opened by mistake would be on top
    // by the next check.
    advance(1);
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(ProfileTest, ValueRules) {
    // The first five characters stay, ten stars follow, and the rest resumes at the fifteenth
    // character. Eighteen digits therefore keep their last four and fifteen keep only the last
    // one, while fourteen or fewer come back unchanged.
    const std::pair<const char*, const char*> masks[] = {
        {"110101199003071234", "11010**********1234"},
        {"110101900307123", "11010**********3"},
        {"11010190030712", "11010190030712"},
        {"", ""},
    };
    for (const auto& [number, masked] : masks) EXPECT_EQ(maskedIdCard(number), masked) << number;
    // Ten stars replace nine digits, so the masked text is one longer than the number: 5 + 10 + 4
    // = 19.
    EXPECT_EQ(platform::utf16Length(maskedIdCard("110101199003071234")), 19u);
    // "0" and an empty value show nothing, but an unlisted code such as "9" reads like "2".
    const std::pair<const char*, const char*> sexes[] = {{"1", "男"}, {"2", "女"}, {"0", ""}, {"", ""}, {"9", "女"}};
    for (const auto& [sex, text] : sexes) EXPECT_EQ(sexText(sex), text) << sex;
    // A large picture shrinks until its shorter side is 640, with the proportions kept: 1000 by
    // 2000 is multiplied by 0.64 and gives 640 by 1280. Smaller pictures are not enlarged.
    const std::pair<ui::Size, ui::Size> scales[] = {
        {{600, 900}, {600, 900}},
        {{1000, 2000}, {640, 1280}},
        {{2000, 1000}, {1280, 640}},
        {{640, 640}, {640, 640}},
    };
    for (const auto& [from, to] : scales) {
        EXPECT_EQ(avatarScaledSize(from), to);
        auto scaled = imageByScalingToMaxSize(ui::Image::fromColor(ui::Color::red(), from));
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), to);
    }
    // 1280 * 640 / 960 is 853.33, which is not a whole number, so the width is compared with a
    // tolerance.
    const ui::Size odd = avatarScaledSize({1280, 960});
    EXPECT_NEAR(odd.width, 853.33, 0.01);
    EXPECT_EQ(odd.height, 640);
}

TEST_F(ProfileTest, TheAvatarIsTheStoredPictureOrTheDefault) {
    open();
    EXPECT_EQ(page->portraitImageView()->image(), ui::Image::named("icon_default.png"));
    record.extend3 = "/upload/old.png";
    UserUtils::setUserInfo(record);
    open();
    // The picture is loaded after the page opens and the view holds no image until then, hence the
    // wait. Blue is the colour SetUp gave old.png, which the server keeps under "/city" although
    // the record's path leaves that prefix out.
    ASSERT_TRUE(runUntil([&] { return page->portraitImageView()->image() != nullptr; }));
    EXPECT_EQ(page->portraitImageView()->image()->pixelColor(1, 1), ui::Color::blue());
    // A path that cannot be fetched leaves the view empty.
    record.extend3 = "/upload/missing.png";
    UserUtils::setUserInfo(record);
    open();
    // An empty view also describes a load still under way, so the requests must be over before the
    // check means anything.
    waitForRequestsToEnd();
    runUntilIdle();
    EXPECT_FALSE(page->portraitImageView()->image());
}

TEST_F(ProfileTest, ComingBackFromAnEditorRefreshesTheValuesInPlace) {
    reply("updateuserinfo", FakeHttpReply::json(R"({"result":"0"})"));
    open();
    // Kept to compare pointers later: a page that rebuilt its rows would show the right text in a
    // different label.
    auto nickname = driver.findByTag(KQ_UserInfoViewController::kNicknameTag);
    ASSERT_TRUE(driver.selectRow(page->tableview(), {0, 1}).ok());
    advance(1);
    auto editor = std::dynamic_pointer_cast<KQ_SettingUserInfoTextFieldViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    editor->textView()->setText("新名字");
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    // The reply has to arrive before the editor closes, and the extra second lets the way back to
    // the page finish.
    settle();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(valueText(KQ_UserInfoViewController::kNicknameTag), "新名字");
    EXPECT_EQ(driver.findByTag(KQ_UserInfoViewController::kNicknameTag), nickname);  // the same label

    // The sex the chooser stored shows too.
    ASSERT_TRUE(driver.selectRow(page->tableview(), {1, 2}).ok());
    advance(1);
    auto sex = std::dynamic_pointer_cast<KQ_SettingSexViewController>(navigation->topViewController());
    ASSERT_TRUE(sex);
    ASSERT_TRUE(driver.selectRow(sex->tableview(), {0, 1}).ok());
    settle();
    advance(1);
    EXPECT_EQ(valueText(KQ_UserInfoViewController::kSexTag), "女");
    EXPECT_EQ(UserUtils::userInfo().sex, "2");
}

TEST_F(ProfileTest, TheApplicantDataRowOpensThroughTheTable) {
    std::shared_ptr<ui::ViewController> returnTo;
    // The shared openers outlive this test and the lambda refers to a local variable, so
    // resetShared at the end restores them for the tests that follow.
    ScreenOpeners::shared().applicantDataEditor = [&](std::weak_ptr<ui::ViewController> back) -> ScreenOpeners::Screen {
        returnTo = back.lock();
        return std::make_shared<ui::ViewController>();
    };
    open();
    ASSERT_TRUE(driver.selectRow(page->tableview(), {1, 6}).ok());
    advance(1);
    EXPECT_EQ(returnTo, page);
    EXPECT_NE(navigation->topViewController(), page);
    ScreenOpeners::resetShared();
}

// The avatar road: sheet, picker, cropper, upload, "updateuserinfo", record.
class AvatarTest : public ProfileTest {
protected:
    // Returns once the cropper has been confirmed and closed, leaving the upload for the caller to
    // wait for. A failed ASSERT here ends only this helper, not the calling test.
    void pickAndCrop() {
        ASSERT_TRUE(driver.tapByAccessibilityLabel("头像").ok());
        ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
        auto picker = platform::ImagePicker::presented();
        ASSERT_TRUE(picker);
        const std::string png = profilePng(1000, 2000);
        auto bitmap = platform::decodeImage({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        ASSERT_TRUE(bitmap);
        ASSERT_TRUE(picker->pickImage(*bitmap));
        advance(1);
        cropper = std::dynamic_pointer_cast<VPImageCropperViewController>(page->presentedViewController());
        ASSERT_TRUE(cropper);
        ASSERT_TRUE(driver.tap("确定").ok());
        advance(1);
    }
    // Held by the fixture so its frame can still be read after the page has dismissed it.
    std::shared_ptr<VPImageCropperViewController> cropper;
};

TEST_F(AvatarTest, AnUploadedPictureBecomesTheStoredPath) {
    city.route("POST", "/city/upload.do", FakeHttpReply::json(R"({"result":"0","path":"/upload/new.png"})"));
    reply("updateuserinfo", FakeHttpReply::json(R"({"result":"0"})"));
    open();
    pickAndCrop();
    // The cropper had the scaled picture, 640 by 1280.
    EXPECT_EQ(cropper->oldFrame().size, ui::Size(320, 640));
    EXPECT_FALSE(page->presentedViewController());
    // Two rounds are needed because "updateuserinfo" is sent only after the upload's reply has
    // supplied the path.
    settle();
    settle();
    auto sent = requestsOf("updateuserinfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.pkid"), "7");
    EXPECT_EQ(sent[0].formField("model.extend3"), "/upload/new.png");
    EXPECT_EQ(UserUtils::userInfo().extend3, "/upload/new.png");
    EXPECT_EQ(page->portraitImageView()->image()->size(), ui::Size(640, 640));
}

TEST_F(AvatarTest, FailuresKeepTheOldPath) {
    struct Case {
        const char* name;
        FakeHttpReply upload;
        FakeHttpReply update;
        // False where the upload gives no path, since there is then nothing to store and the
        // second request must not go out.
        bool updateSent;
    };
    const Case cases[] = {
        {"upload refused", FakeHttpReply::json(R"({"result":"1"})"), FakeHttpReply::json(R"({"result":"0"})"), false},
        {"upload failed", FakeHttpReply::text(500, "x"), FakeHttpReply::json(R"({"result":"0"})"), false},
        {"update refused", FakeHttpReply::json(R"({"result":"0","path":"/upload/n.png"})"),
         FakeHttpReply::json(R"({"result":"1","message":"不行"})"), true},
        {"update not JSON", FakeHttpReply::json(R"({"result":"0","path":"/upload/n.png"})"),
         FakeHttpReply::text(200, "<html/>"), true},
        {"update without reply", FakeHttpReply::json(R"({"result":"0","path":"/upload/n.png"})"), FakeHttpReply::drop(),
         true},
    };
    record.extend3 = "/upload/old.png";
    UserUtils::setUserInfo(record);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the request log so that the count below belongs to this case alone.
        city.clearRequests();
        city.route("POST", "/city/upload.do", c.upload);
        reply("updateuserinfo", c.update);
        open();
        pickAndCrop();
        settle();
        settle();
        EXPECT_EQ(requestsOf("updateuserinfo").size(), c.updateSent ? 1u : 0u);
        // Screen and record differ here on purpose: the view shows the new crop, while the stored
        // path changes only after the server accepts it.
        EXPECT_EQ(UserUtils::userInfo().extend3, "/upload/old.png");
        // The cropped picture stays on screen.
        EXPECT_EQ(page->portraitImageView()->image()->size(), ui::Size(640, 640));
        advance(3);
    }
}

TEST_F(AvatarTest, NoSourceOrACancelChangesNothing) {
    open();
    platform::ImagePicker::setSourceAvailable(platform::ImagePickerSource::Camera, false);
    ASSERT_TRUE(driver.tapByAccessibilityLabel("头像").ok());
    ASSERT_TRUE(driver.pressAlertButton("拍照").ok());
    EXPECT_FALSE(platform::ImagePicker::presented());
    // The first table row opens the same sheet as a tap on the picture itself.
    ASSERT_TRUE(driver.selectRow(page->tableview(), {0, 0}).ok());
    ASSERT_TRUE(driver.pressAlertButton("从相册中选取").ok());
    ASSERT_TRUE(platform::ImagePicker::presented());
    ASSERT_TRUE(platform::ImagePicker::presented()->cancel());
    advance(1);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_TRUE(city.requests().empty() || requestsOf("updateuserinfo").empty());
}

}  // namespace
