/*
 * Tests the message cell and the message tool bar by themselves, in a bare window without a client
 * or hub. Models built by hand go into a cell, and the driver taps and types; the delegates record
 * what the views report, so a test compares lists of events. Layout is checked through frames and
 * hidden flags, and the tool bar also against the shared keyboard, whose state outlives a single
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chat/kit/message_cell.h"
#include "app/chat/kit/message_tool_bar.h"
#include "app/chat/model/message_model.h"
#include "platform/messaging/message.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/link_label.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"

namespace {

namespace im = platform::im;

// The message gets a text body whatever the type, so type 5 gives a model of the voice kind
// without any sound in it. The body is built from model->content because the parameter has already
// been moved from.
std::shared_ptr<MessageModel> kitModel(std::int64_t type, bool sender, std::string content = {}) {
    auto model = std::make_shared<MessageModel>();
    model->type = type;
    model->isSender = sender;
    model->content = std::move(content);
    model->message = im::Message::create("ben", {im::MessageBody::text(model->content)});
    return model;
}

// Keeps events in the order they arrive; the "url:" prefix tells a pressed link from the fixed
// words of the other two.
struct KitCellEvents : MessageCellDelegate {
    std::vector<std::string> events;
    void chatTextCellUrlPressed(const std::string& url) override { events.push_back("url:" + url); }
    void messageCellResendTapped(MessageCell&) override { events.push_back("resend"); }
    void messageCellAvatarTapped(MessageCell&) override { events.push_back("avatar"); }
};

struct KitBarEvents : MessageToolBarDelegate {
    std::vector<std::string> sent;
    std::vector<ui::Float> heights;
    void didSendText(const std::string& text) override { sent.push_back(text); }
    void didChangeFrameToHeight(ui::Float height) override { heights.push_back(height); }
};

class ChatKit : public MainLoopTest {
protected:
    // The keyboard is shared by the whole process, so it is reset here and again in TearDown. One
    // left up by an earlier test would otherwise shift the layout of the next.
    void SetUp() override {
        MainLoopTest::SetUp();
        ui::Keyboard::shared().reset();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        ui::Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    ui::Driver driver;
};

TEST_F(ChatKit, CellsByKindWithLinksStateAndHeights) {
    // One identifier per kind and side; taller content, taller rows.
    EXPECT_EQ(MessageCell::cellIdentifierForMessageModel(*kitModel(1, true)), "MessageCellTextSender");
    EXPECT_EQ(MessageCell::cellIdentifierForMessageModel(*kitModel(5, false)), "MessageCellVoiceReceiver");
    EXPECT_EQ(MessageCell::cellIdentifierForMessageModel(*kitModel(9, false)), "MessageCellOtherReceiver");
    const auto shortText = kitModel(1, true, "hi");
    // At a width of 320 the 400 characters have to wrap where "hi" does not, so the row must come
    // out taller.
    const auto longText = kitModel(1, true, std::string(400, 'x'));
    EXPECT_LT(MessageCell::heightForMessageModel(*shortText, 320), MessageCell::heightForMessageModel(*longText, 320));
    // With the same text and width, a received message takes a taller row than an own one.
    EXPECT_GT(MessageCell::heightForMessageModel(*kitModel(1, false, "hi"), 320),
              MessageCell::heightForMessageModel(*shortText, 320));

    auto cell = MessageCell::create("MessageCellTextReceiver");
    auto events = std::make_shared<KitCellEvents>();
    cell->setDelegate(events);
    cell->setFrame(ui::Rect(0, 0, 320, 120));
    cell->setMessageModel(kitModel(1, false, "see https://example.org/a?b=1 now"));
    screen->view()->addSubview(cell);
    cell->layoutIfNeeded();
    // Found by its whole text, then cast: a plain label with the same text would give null and
    // fail the next line. The address must keep its query and stop before the space and "now".
    auto link = std::dynamic_pointer_cast<ui::LinkLabel>(driver.findByText("see https://example.org/a?b=1 now"));
    ASSERT_TRUE(link);
    ASSERT_EQ(link->links().size(), 1u);
    EXPECT_EQ(link->links()[0].address, "https://example.org/a?b=1");
    EXPECT_TRUE(cell->resendButton()->isHidden());
    ASSERT_TRUE(driver.tapGesture(cell->headImageView()).ok());
    EXPECT_EQ(events->events, (std::vector<std::string>{"avatar"}));

    // An own message that failed shows the resend button, which reports.
    auto failed = kitModel(1, true, "lost");
    failed->message->setDeliveryState(im::DeliveryState::Failed);
    // The cell created for received text now takes an own message, so the side and the delivery
    // state have to follow the model.
    cell->setMessageModel(failed);
    cell->layoutIfNeeded();
    ASSERT_FALSE(cell->resendButton()->isHidden());
    ASSERT_TRUE(driver.tap(cell->resendButton()).ok());
    EXPECT_EQ(events->events.back(), "resend");
    failed->message->setDeliveryState(im::DeliveryState::Delivering);
    // The model is handed over again after each change of state, since that call is where the test
    // expects the cell to update. Delivering swaps the resend button for the activity view.
    cell->setMessageModel(failed);
    EXPECT_TRUE(cell->resendButton()->isHidden());
    EXPECT_FALSE(cell->activityView()->isHidden());
    failed->message->setDeliveryState(im::DeliveryState::Delivered);
    // The read label needs an own message that was delivered and also acknowledged as read.
    failed->message->setIsReadAcked(true);
    cell->setMessageModel(failed);
    EXPECT_FALSE(cell->readLabel()->isHidden());
}

TEST_F(ChatKit, ToolBarGrowsSendsOnReturnAndFollowsTheKeyboard) {
    auto root = screen->view();
    const ui::Rect bounds = root->bounds();
    // Starts 46 high with its lower edge on the bottom of the view, the position it must return to
    // when the keyboard goes.
    auto bar = MessageToolBar::create(ui::Rect(0, bounds.size.height - 46, bounds.size.width, 46),
                                      ChatBarMoreView::Type::Group);
    auto events = std::make_shared<KitBarEvents>();
    bar->setDelegate(events);
    root->addSubview(bar);
    // The group kind has no call buttons.
    EXPECT_FALSE(driver.findByText("语音通话"));

    auto input = bar->inputTextView();
    ASSERT_TRUE(driver.type(input, "一行").ok());
    // Return sends the text and empties the field instead of adding a line break; the keyboard
    // stays up.
    driver.pressReturn(input);
    EXPECT_EQ(events->sent, (std::vector<std::string>{"一行"}));
    EXPECT_EQ(input->text(), "");
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The lower edge of the bar rests on the top of the keyboard, the view's height less the
    // keyboard's.
    EXPECT_EQ(bar->frame().maxY(), bounds.size.height - ui::Keyboard::shared().frame().size.height);

    // Long enough to need several lines: the bar grows past 46 while the text view stays within
    // its limit.
    driver.paste(input, std::string(300, 'w'));
    EXPECT_GT(bar->frame().size.height, 46);
    EXPECT_LE(bar->inputTextView()->frame().size.height, MessageToolBar::kMaxTextHeight);
    // The text is still in the field, so the grown bar has to line up by its lower edge and not by
    // its original top.
    driver.hideKeyboard(true);
    EXPECT_EQ(bar->frame().maxY(), bounds.size.height);
    EXPECT_FALSE(events->heights.empty());
}

}  // namespace
