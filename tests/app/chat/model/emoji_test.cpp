/*
 * Follows an emoji through the chat: from the keyboard's list and buttons, through the UTF-8
 * encoder, to the bracketed codes sent as text and back. The helper's table is the shared
 * reference, since both the conversions and the keyboard's list are compared with it. The last
 * test taps real buttons on a FacialView and reads what its delegate was told.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/kit/facial_view.h"
#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "app/chat/model/emoji.h"
#include "platform/ui/button.h"
#include "platform/value/value.h"

namespace {

using Helper = ConvertToCommonEmoticonsHelper;

TEST(EmojiConversion, TextTravelsAsCodesAndComesBack) {
    const std::string shown = "hello \U0001F603\U0001F44D";
    const std::string wire = Helper::convertToCommonEmoticons(shown);
    EXPECT_EQ(wire, "hello [:D][(D)]");
    EXPECT_EQ(Helper::convertToSystemEmoticons(wire), shown);

    // Every row of the table, both ways, also inside other text.
    for (const auto& pair : Helper::table()) {
        // The emoji appears twice around a three-byte character, so replacing only the first match
        // or cutting into neighbouring bytes would show.
        const std::string text = "a" + std::string(pair.emoji) + "你" + std::string(pair.emoji);
        const std::string coded = "a" + std::string(pair.code) + "你" + std::string(pair.code);
        EXPECT_EQ(Helper::convertToCommonEmoticons(text), coded) << pair.code;
        EXPECT_EQ(Helper::convertToSystemEmoticons(coded), text) << pair.code;
    }
}

TEST(EmojiConversion, LeavesWhatIsNotInTheTable) {
    struct Case {
        std::string input;
        std::string toCodes;
        std::string toEmoji;
    };
    // Each input goes through both directions separately. The third row shows that the round trip
    // is not exact: a code typed by hand is sent as it is and comes back as an emoji.
    const std::vector<Case> cases = {
        {"[:X] [abc]", "[:X] [abc]", "[:X] [abc]"},
        {"\U0001F600 grinning", "\U0001F600 grinning", "\U0001F600 grinning"},
        {"typed [:D] by hand", "typed [:D] by hand", "typed \U0001F603 by hand"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::convertToCommonEmoticons(c.input), c.toCodes) << c.input;
        EXPECT_EQ(Helper::convertToSystemEmoticons(c.input), c.toEmoji) << c.input;
    }
    // A missing value, a null and a number all give empty text; only a string value is converted.
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Value()), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Value::null()), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Value(42)), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Value("[;)]")), "\U0001F609");
}

// The four-byte form the keyboard's faces were always written in.
std::string emojiFourBytes(std::uint32_t code) {
    // The lead byte is fixed at F0, so this holds for 0x10000 to 0x3FFFF only; higher bits would
    // be lost. For 0x1F44D the parts are 0x1F, 0x11 and 0x0D, giving F0 9F 91 8D.
    std::string out;
    out += static_cast<char>(0xF0);
    out += static_cast<char>(0x80 + ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 + ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 + (code & 0x3F));
    return out;
}

TEST(EmojiCharacters, EveryCodePointIsProperUtf8) {
    for (std::uint32_t code : {0x1F60Au, 0x1F385u, 0x1F44Du, 0x1F64Fu, 0x10000u, 0x3FFFFu})
        EXPECT_EQ(Emoji::emojiWithCode(code), emojiFourBytes(code)) << std::hex << code;
    // One code for each shorter UTF-8 length, then the last valid code point. A number beyond it
    // and a lone surrogate both become the replacement character U+FFFD.
    EXPECT_EQ(Emoji::emojiWithCode('A'), "A");
    EXPECT_EQ(Emoji::emojiWithCode(0xE9), "\u00E9");
    EXPECT_EQ(Emoji::emojiWithCode(0x263A), "\u263A");
    EXPECT_EQ(Emoji::emojiWithCode(0x10FFFF), "\U0010FFFF");
    EXPECT_EQ(Emoji::emojiWithCode(0x110000), "\uFFFD");
    EXPECT_EQ(Emoji::emojiWithCode(0xD83D), "\uFFFD");

    EXPECT_EQ(EmojiEmoticons::grinningFace(), "\U0001F600");
    EXPECT_EQ(EmojiEmoticons::smilingFaceWithHeartShapedEyes(), "\U0001F60D");
    EXPECT_EQ(EmojiEmoticons::personWithFoldedHands(), "\U0001F64F");
}

TEST(EmojiCharacters, KeyboardOffersTheTableWithTwoFacesSwapped) {
    auto faces = EmojiEmoticons::allEmoticons();
    ASSERT_EQ(faces.size(), 35u);
    const auto& table = Helper::table();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Index 29 shows table row 30 and index 30 shows row 29; elsewhere the index is the row.
        // Reordering the table therefore moves faces on the keyboard.
        const std::size_t row = i == 29 ? 30 : i == 30 ? 29 : i;
        EXPECT_EQ(faces[i], table[row].emoji) << i;
    }
    auto copy = Emoji::allEmoji();
    copy.clear();
    EXPECT_EQ(Emoji::allEmoji().size(), 35u);
}

struct FacialRecorder : FacialViewDelegate {
    std::vector<std::string> events;
    // The prefix keeps the kinds of event apart in one ordered list, and a bare "delete" means
    // that no text came with it.
    void selectedFacialView(const std::string& face) override { events.push_back("face:" + face); }
    void deleteSelected(const std::optional<std::string>& text) override {
        events.push_back(text ? "delete:" + *text : "delete");
    }
    void sendFace() override { events.push_back("send"); }
};

TEST(FacialPage, LaysOutThirtyFiveFacesWithSendAndDelete) {
    auto page = std::make_shared<FacialView>(ui::Rect(5, 5, 310, 170));
    page->loadFacialView(1, ui::Size(30, 30));
    std::vector<std::shared_ptr<ui::Button>> faces;
    std::shared_ptr<ui::Button> remove, send;
    for (const auto& view : page->subviews()) {
        auto button = std::dynamic_pointer_cast<ui::Button>(view);
        ASSERT_TRUE(button);
        // Delete is known by its tag and send by its title; whatever remains counts as a face, in
        // subview order, so that faces[i] can be matched to its grid cell.
        if (button->tag() == FacialView::kDeleteTag)
            remove = button;
        else if (button->titleForState(ui::ControlState::Normal) == "发送")
            send = button;
        else
            faces.push_back(button);
    }
    ASSERT_EQ(faces.size(), 35u);
    ASSERT_TRUE(remove && send);
    // Eight columns by five rows over 310 by 170 make cells of 38.75 by 34, whatever size was
    // passed to loadFacialView. Face 34 is 4 * 8 + 2, so it sits in column 2 of row 4.
    const double w = 310.0 / 8, h = 170.0 / 5;
    EXPECT_EQ(faces[29]->titleForState(ui::ControlState::Normal), "\U0001F60D");
    EXPECT_EQ(faces[30]->titleForState(ui::ControlState::Normal), "\U0001F61A");
    EXPECT_EQ(faces[34]->frame(), ui::Rect(2 * w, 4 * h, w, h));
    EXPECT_EQ(faces[9]->frame(), ui::Rect(1 * w, 1 * h, w, h));
    EXPECT_EQ(remove->frame(), ui::Rect(7 * w, 4 * h, w, h));
    // Send starts 10 points early and is 10 wider, so it still ends at 7 * w, where delete begins.
    EXPECT_EQ(send->frame(), ui::Rect(6 * w - 10, 4 * h + 5, w + 10, h - 10));

    // Events reach the delegate; without one nothing happens.
    faces[29]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    auto recorder = std::make_shared<FacialRecorder>();
    page->setDelegate(recorder);
    faces[29]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    remove->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    send->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // Exactly three events: the tap made before the delegate was set is not delivered later.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"face:\U0001F60D", "delete", "send"}));
}

}  // namespace
