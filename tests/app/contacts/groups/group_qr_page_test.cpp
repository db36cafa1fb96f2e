/*
 * Drives a group's QR card page against a fake city server and checks the page once its picture
 * request has had time to end. A test first registers its routes and any member rows, then opens
 * the page through one helper and reads the views and the request log. The second test sends
 * several bad paths through the same server, so it clears the log before each page and pops that
 * page afterwards.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/qr_code/kq_group_e_code_view_controller.h"
#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/contacts/groups/group_details_fixture.h"

namespace {

class GroupQrPageTest : public GroupDetailsTest {
protected:
    // The model goes in before the page opens. Its QR path is relative: "qr/G1.png" is asked for
    // as "/city/qr/G1.png".
    std::shared_ptr<KQ_GroupECodeViewController> openPage(const std::string& code, const std::string& qr) {
        auto page = std::make_shared<KQ_GroupECodeViewController>();
        GroupModel model;
        model.group_code = code;
        model.group_name = "邻里互助群";
        model.group_qr = qr;
        page->setGModel(model);
        open(page);
        settle();
        runUntilIdle();
        return page;
    }
    // Makes a real QR picture, so the test can decode what the page shows. The string is built
    // from a byte range because PNG data holds zero bytes.
    static std::string qrPng(const std::string& text) {
        auto bitmap = platform::renderQRCode(text);
        auto bytes = platform::encodePNG(*bitmap);
        return std::string(bytes->begin(), bytes->end());
    }
    size_t qrRequests() {
        size_t n = 0;
        for (const auto& r : city.requests()) n += r.method == "GET";
        return n;
    }
};

TEST_F(GroupQrPageTest, TheCardShowsTheLastFourMembersAndTheQrPicture) {
    const std::vector<std::string> names = {"甲", "乙", "丙", "丁", "戊", "己"};
    for (int i = 0; i < 6; ++i) memberRow("G1", "1000" + std::to_string(i + 1), names[i], "");
    city.route("GET", "/city/qr/G1.png", FakeHttpReply::text(200, qrPng("G1"), "image/png"));
    auto page = openPage("G1", "qr/G1.png");
    EXPECT_EQ(page->getTitle(), "群二维码");
    EXPECT_EQ(page->card()->frame(), ui::Rect(15, 20, 290, 404));
    EXPECT_EQ(page->nameLabel()->text(), "邻里互助群");
    EXPECT_NE(driver.findByText("扫二维码，加入该群组"), nullptr);
    const auto& picture = *page->membersImageView();
    // The total counts all six rows while the entries hold four, last row first: index 0 is the
    // sixth name and index 3 the third.
    EXPECT_EQ(picture.totalEntries(), 6);
    ASSERT_EQ(picture.entries().size(), 4u);
    EXPECT_EQ(picture.entries()[0].initials, "己");
    EXPECT_EQ(picture.entries()[3].initials, "丙");
    ASSERT_TRUE(page->qrImageView()->image());
    EXPECT_EQ(page->qrImageView()->frame().size, ui::Size(140, 140));
    // What shows is the group's code.
    auto codes = platform::readCodes(page->qrImageView()->image()->bitmap());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].stringValue, "G1");
}

TEST_F(GroupQrPageTest, BadPathsAndPicturesLeaveThePanelWhite) {
    city.route("GET", "/city/qr/text.png", FakeHttpReply::text(200, "not a picture", "image/png"));
    city.route("GET", "/city/qr/gone.png", FakeHttpReply::drop());
    struct Case {
        const char* name;
        const char* path;
        size_t requests;  // at least (libcurl tries a dropped one again)
    };
    const Case cases[] = {
        {"an empty path sends nothing", "", 0},
        {"bytes that are no picture", "qr/text.png", 1},
        {"a dropped connection", "qr/gone.png", 1},
        {"a path out of the folder", "../x", 1},
        {"a missing file", "qr/none.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        auto page = openPage("G2", c.path);
        // The empty path needs its own exact check, as "at least 0" would pass whatever was sent.
        if (c.requests == 0) {
            EXPECT_EQ(qrRequests(), 0u);
        } else {
            EXPECT_GE(qrRequests(), c.requests);
        }
        // The flag tells that a fetch was tried, not that it gave a picture: it is true for the
        // failing paths too.
        EXPECT_EQ(page->fetchedQr(), c.requests > 0);
        EXPECT_FALSE(page->qrImageView()->image());
        // Without member rows the picture is empty.
        EXPECT_TRUE(page->membersImageView()->entries().empty());
        navigation->popToRootViewController(false);
        advance(1);
    }
}

}  // namespace
