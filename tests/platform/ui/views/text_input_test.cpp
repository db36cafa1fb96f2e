/*
 * Drives text fields and text views through the shared keyboard and a touch dispatcher, and checks
 * text, selection, delegate calls and keyboard notifications. Keys go to the first responder,
 * which asks its delegate before it changes its text; the two delegates here log the questions and
 * give set answers. The TextInputs fixture turns keyboard notifications into Posted entries, and
 * tests clear that list before a step whose notifications they count. Screen and keyboard are
 * shared between tests, so SetUp resets both before it builds the views.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/notification_center.h"
#include "platform/text/utf16.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

struct Edit {
    Range range;
    std::string replacement;
    // Lets a whole list of edits be compared in one expectation.
    bool operator==(const Edit&) const = default;
};

// The allow flags can be flipped in the middle of a test, so one field can be taken through both a
// refusal and an acceptance.
class FieldDelegate : public TextFieldDelegate {
public:
    std::vector<Edit> edits;
    std::vector<std::string> calls;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowReturn = true;
    bool allowClear = true;
    // Refuses edits that would make the text longer than this (in UTF-16).
    std::size_t maxLength = 1000;

    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(TextField& field, Range range, const std::string& text) override {
        // Edits are logged before the answer is worked out, so refused ones are in the list too.
        // They stay out of `calls`, which keeps typing from disturbing the expected order there.
        edits.push_back({range, text});
        // Counts the length after the edit: with "abc" and a limit of 3, an emoji gives 3 - 0 + 2
        // = 5 and is refused. Taking the range off first relies on it lying within the text.
        return platform::utf16Length(field.text()) - range.length + platform::utf16Length(text) <= maxLength;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("shouldReturn");
        return allowReturn;
    }
    bool textFieldShouldClear(TextField&) override {
        calls.push_back("shouldClear");
        return allowClear;
    }
};

// A keyboard notification reduced to what the tests compare. An empty frame is unequal to every
// Rect, so a missing one fails the comparison.
struct Posted {
    std::string name;
    std::optional<Rect> begin;
    std::optional<Rect> end;
    double duration = 0;
};

class TextInputs : public MainLoopTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so that its main loop surrounds all
        // use of the keyboard.
        MainLoopTest::SetUp();
        Screen::main().reset();
        Keyboard::shared().reset();
        for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                                 kKeyboardWillHideNotification, kKeyboardDidHideNotification})
            platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
                // Without a key, frameFromUserInfo gives the frame the keyboard ends at.
                posted.push_back({n.name, Keyboard::frameFromUserInfo(n.userInfo, kKeyboardFrameBeginUserInfoKey),
                                  Keyboard::frameFromUserInfo(n.userInfo), n.userInfo[kKeyboardAnimationDurationUserInfoKey].doubleValue()});
            });
        // The root starts at the origin, so taps can be given in its own points: {100, 120} lies
        // in the field, which covers x 20 to 300 and y 100 to 144.
        root = std::make_shared<View>(Rect{0, 0, 320, 568});
        field = std::make_shared<TextField>(Rect{20, 100, 280, 44});
        root->addSubview(field);
        delegate = std::make_shared<FieldDelegate>();
        field->setDelegate(delegate);
    }
    void TearDown() override {
        // The callbacks capture this fixture, or a local of a test that observes under the same
        // `this`, and the centre outlives both. They go before the keyboard is reset, so nothing
        // the reset might post can reach them.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posted) out.push_back(p.name);
        return out;
    }

    std::vector<Posted> posted;
    std::shared_ptr<View> root;
    std::shared_ptr<TextField> field;
    std::shared_ptr<FieldDelegate> delegate;
    TouchDispatcher dispatcher;
};

}  // namespace

TEST_F(TextInputs, ShouldChangeSeesUtf16RangesAndCanRefuse) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // type() sends one character at a time, which gives two edits. The emoji is two UTF-16 units,
    // so the cursor ends at 3 and one delete takes away the range {1, 2}.
    EXPECT_TRUE(Keyboard::shared().type("a😀"));
    EXPECT_EQ(field->text(), "a😀");
    EXPECT_EQ(field->selectedRange(), (Range{3, 0}));
    EXPECT_TRUE(Keyboard::shared().deleteBackward());
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(delegate->edits, (std::vector<Edit>{{{0, 0}, "a"}, {{1, 0}, "😀"}, {{1, 2}, ""}}));

    // A refused edit changes nothing.
    delegate->maxLength = 3;
    // The keys are judged one by one: "b" and "c" fill the field up to 3, and only "d" is refused.
    Keyboard::shared().type("bcd");
    EXPECT_EQ(field->text(), "abc");
    Keyboard::shared().type("😀");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->selectedRange(), (Range{3, 0}));

    // Editing in the middle replaces the selection.
    delegate->maxLength = 100;
    field->setSelectedRange({1, 1});
    // insertText hands over the whole string as one edit. It replaces the selected "b", and the
    // cursor lands behind the new text at 1 + 2 = 3.
    Keyboard::shared().insertText("XY");
    EXPECT_EQ(field->text(), "aXYc");
    EXPECT_EQ(delegate->edits.back(), (Edit{{1, 1}, "XY"}));
    EXPECT_EQ(field->selectedRange(), (Range{3, 0}));
    // Composed characters go as one: a flag is four units.
    field->setText("🇨🇳");
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(delegate->edits.back(), (Edit{{0, 4}, ""}));
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextInputs, EditingChangedFiresForAcceptedUserEditsOnly) {
    int changed = 0, notified = 0;
    field->addAction([&] { ++changed; }, ControlEvents::EditingChanged);
    // Passing the field as the object limits the count to notifications from this field.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kTextFieldTextDidChangeNotification, field.get(), [&](const platform::Notification&) { ++notified; });
    field->becomeFirstResponder();
    Keyboard::shared().type("ab");
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(notified, 2);
    field->setText("set in code");
    EXPECT_EQ(changed, 2);
    // A limit of 0 refuses all typing, so the next key must not raise the count.
    delegate->maxLength = 0;
    Keyboard::shared().type("x");
    EXPECT_EQ(changed, 2);
    // The clear button asks the delegate, then empties the field.
    delegate->allowClear = false;
    EXPECT_FALSE(field->clear());
    EXPECT_EQ(field->text(), "set in code");
    delegate->allowClear = true;
    // Clearing counts as a user edit and raises the count from 2 to 3. The limit of 0 is still set
    // but would not stand in the way, since an emptied field has length 0.
    EXPECT_TRUE(field->clear());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changed, 3);
}

TEST_F(TextInputs, SecureEntryShowsBulletsAndPlaceholderShowsWhenEmpty) {
    field->setPlaceholder("密码");
    EXPECT_TRUE(field->isShowingPlaceholder());
    EXPECT_EQ(field->displayText(), "密码");
    field->setSecureTextEntry(true);
    field->setText("pa😀");
    // One bullet stands for one visible character: the text is four UTF-16 units long but shows
    // three.
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022");
    EXPECT_EQ(field->text(), "pa😀");
    // The drawing is checked as well as displayText, because a draw that took the real text would
    // put the password on the screen. A single text operation also means that the placeholder is
    // not drawn underneath.
    Canvas canvas;
    field->draw(canvas, field->bounds());
    const auto texts = canvas.opsOf<DrawTextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.string(), "\u2022\u2022\u2022");
}

TEST_F(TextInputs, FirstKeyInASecureFieldReplacesItsHiddenText) {
    field->setSecureTextEntry(true);
    field->setText("old");
    ASSERT_TRUE(field->becomeFirstResponder());
    // The first key after editing begins replaces the hidden "old" as a whole; the second is added
    // as usual, which gives "nw".
    field->insertText("n");
    field->insertText("w");
    EXPECT_EQ(field->text(), "nw");
    // Leaving and entering the field again brings the replacing back, so a single delete now
    // empties both characters instead of just the "w".
    field->resignFirstResponder();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->deleteBackward();
    EXPECT_EQ(field->text(), "");
    // A plain field is edited where the cursor stands.
    field->resignFirstResponder();
    field->setSecureTextEntry(false);
    field->setText("ab");
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("c");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextInputs, KeyboardNotificationsFollowTheFirstResponder) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    ASSERT_EQ(names(), (std::vector<std::string>{kKeyboardWillShowNotification}));
    // The keyboard is 216 high on a screen of 568, so it slides from y 568, just below the screen,
    // up to 352.
    EXPECT_EQ(posted[0].end, (Rect{0, 568 - 216, 320, 216}));
    EXPECT_EQ(posted[0].begin, (Rect{0, 568, 320, 216}));
    EXPECT_DOUBLE_EQ(posted[0].duration, 0.25);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // The did-show notification waits for the 0.25 seconds of the slide: at 0.24 it is still
    // missing, at 0.26 it is there.
    advance(0.24);
    EXPECT_EQ(posted.size(), 1u);
    advance(0.02);
    EXPECT_EQ(names().back(), kKeyboardDidShowNotification);

    // Another field takes over: the keyboard stays and reports again.
    auto other = std::make_shared<TextField>(Rect{20, 200, 280, 44});
    root->addSubview(other);
    posted.clear();
    // Only a will-show is expected and no will-hide, so views that follow the keyboard do not drop
    // and rise again between two fields.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(names(), (std::vector<std::string>{kKeyboardWillShowNotification}));

    posted.clear();
    ASSERT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    ASSERT_EQ(names(), (std::vector<std::string>{kKeyboardWillHideNotification}));
    EXPECT_EQ(posted[0].begin, (Rect{0, 352, 320, 216}));
    EXPECT_EQ(posted[0].end, (Rect{0, 568, 320, 216}));
    advance(0.3);
    EXPECT_EQ(names().back(), kKeyboardDidHideNotification);

    // An accessory view rides on top of the keys.
    auto bar = std::make_shared<View>(Rect{0, 0, 320, 44});
    // Set before editing begins, so the first notification already counts it: 216 + 44 = 260,
    // which puts the top edge at 568 - 260 = 308.
    field->setInputAccessoryView(bar);
    posted.clear();
    field->becomeFirstResponder();
    EXPECT_EQ(posted[0].end, (Rect{0, 568 - 260, 320, 260}));
    EXPECT_EQ(Keyboard::shared().accessoryView(), bar);
    EXPECT_EQ(bar->frame(), (Rect{0, 308, 320, 44}));
}

TEST_F(TextInputs, DelegateOrderAndEndEditing) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin"}));
    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    posted.clear();
    EXPECT_TRUE(root->endEditing(true));  // forced: not even asked
    EXPECT_FALSE(field->isFirstResponder());
    // The two refused attempts left one "shouldEnd" each; the forced one adds nothing but
    // "didEnd".
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "shouldEnd", "didEnd"}));
    EXPECT_EQ(names(), (std::vector<std::string>{kKeyboardWillHideNotification}));

    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(Keyboard::shared().type("x"));  // nobody to type into
}

TEST_F(TextInputs, TapStartsEditingAndReturnEndsIt) {
    std::vector<std::string> events;
    field->addAction([&] { events.push_back("begin"); }, ControlEvents::EditingDidBegin);
    field->addAction([&] { events.push_back("end"); }, ControlEvents::EditingDidEnd);
    dispatcher.tap(root, {100, 120});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));

    // Without an end-on-exit action the return key keeps the keyboard up.
    Keyboard::shared().pressReturn();
    EXPECT_TRUE(field->isFirstResponder());
    // An action for this event is what lets the return key end editing. The delegate is asked
    // first: while it refuses, the action does not run, and once it agrees "exit" comes before
    // "end".
    field->addAction([&] { events.push_back("exit"); }, ControlEvents::EditingDidEndOnExit);
    delegate->allowReturn = false;
    Keyboard::shared().type("\n");
    EXPECT_TRUE(field->isFirstResponder());
    delegate->allowReturn = true;
    Keyboard::shared().type("\n");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "exit", "end"}));
    EXPECT_EQ(field->text(), "");  // the return key types nothing

    // A disabled field cannot be tapped into.
    field->setEnabled(false);
    dispatcher.tap(root, {100, 120});
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextInputs, RemovingTheFirstResponderResignsIt) {
    auto box = std::make_shared<View>(Rect{0, 0, 320, 100});
    root->addSubview(box);
    auto inner = std::make_shared<TextField>(Rect{0, 0, 100, 30});
    box->addSubview(inner);
    inner->becomeFirstResponder();
    posted.clear();
    // The container is removed, not the field itself, so the whole subtree has to be searched for
    // the first responder.
    box->removeFromSuperview();
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{kKeyboardWillHideNotification}));

    // So does destroying it.
    auto lone = std::make_shared<TextField>();
    lone->becomeFirstResponder();
    // Gaining focus has just posted a will-show, which would otherwise stand before the expected
    // will-hide.
    posted.clear();
    lone.reset();
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{kKeyboardWillHideNotification}));
}

TEST_F(TextInputs, SideViewsAndClearButtonFollowTheirModes) {
    auto left = std::make_shared<View>(Rect{0, 0, 44, 44});
    field->setLeftView(left);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("abc");
    root->layoutIfNeeded();
    EXPECT_EQ(left->superview(), field);
    EXPECT_FALSE(left->isHidden());
    // The left view is 44 wide and pushes the start of the text by that much.
    EXPECT_EQ(field->textRectForBounds(field->bounds()).x(), 44);
    EXPECT_FALSE(field->isClearButtonShown());
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isClearButtonShown());
    // A tap on the clear button empties the field.
    const Rect clear = field->convertRectToView(field->clearButtonRectForBounds(field->bounds()), nullptr);
    dispatcher.tap(root, {clear.midX(), clear.midY()});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->calls.back(), "shouldClear");
    // The tap on the clear button did not end editing, so this mode hides the left view at once.
    field->setLeftViewMode(TextFieldViewMode::UnlessEditing);
    EXPECT_TRUE(left->isHidden());
}

namespace {

// Unlike FieldDelegate, it writes change questions into `calls` as well, so their place among the
// other callbacks can be checked.
class ViewDelegate : public TextViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<Edit> edits;
    bool textViewShouldBeginEditing(TextView&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
    bool textViewShouldEndEditing(TextView&) override {
        calls.push_back("shouldEnd");
        return true;
    }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
    bool textViewShouldChangeTextInRange(TextView&, Range range, const std::string& text) override {
        calls.push_back("shouldChange");
        edits.push_back({range, text});
        return text != "\n";  // the chat sends on return instead of breaking the line
    }
    void textViewDidChange(TextView&) override { calls.push_back("didChange"); }
    void textViewDidChangeSelection(TextView&) override { calls.push_back("didChangeSelection"); }
};

}  // namespace

TEST_F(TextInputs, TextViewDelegateSeesEveryEdit) {
    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 36});
    root->addSubview(view);
    auto d = std::make_shared<ViewDelegate>();
    view->setDelegate(d);
    // The view covers y 300 to 336, clear of the field at 100 to 144, so this tap can only reach
    // the view.
    dispatcher.tap(root, {100, 310});
    ASSERT_TRUE(view->isFirstResponder());
    EXPECT_EQ(names().front(), kKeyboardWillShowNotification);
    Keyboard::shared().type("hi\n");
    EXPECT_EQ(view->text(), "hi");
    EXPECT_EQ(d->edits, (std::vector<Edit>{{{0, 0}, "h"}, {{1, 0}, "i"}, {{2, 0}, "\n"}}));
    // An accepted key gives three calls: the question, then the selection, then the text. The
    // refused newline stops after the question.
    EXPECT_EQ(d->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldChange", "didChangeSelection",
                                                  "didChange", "shouldChange", "didChangeSelection", "didChange",
                                                  "shouldChange"}));
    view->setSelectedRange({0, 0});
    EXPECT_EQ(d->calls.back(), "didChangeSelection");
    view->setText("set");  // in code: no delegate call
    EXPECT_EQ(d->calls.back(), "didChangeSelection");

    // Read-only views take no keys and no keyboard.
    view->resignFirstResponder();
    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());

    // The height grows with the text.
    auto tall = std::make_shared<TextView>(Rect{0, 0, 100, 30});
    const Float one = tall->sizeThatFits({100, 0}).height;
    tall->setText("line one\nline two\nline three");
    // Three lines are two line heights taller than one. Asking for more than 1.5 leaves room for
    // rounding but would still catch a result of only two lines.
    EXPECT_GT(tall->sizeThatFits({100, 0}).height, one + 1.5 * tall->font().lineHeight());
    EXPECT_EQ(tall->contentSize().height, tall->sizeThatFits({100, 0}).height);
    // Ranges count UTF-16 units while size() counts bytes; the two agree here because the text is
    // plain ASCII.
    tall->scrollRangeToVisible({tall->text().size(), 0});
    EXPECT_GT(tall->contentOffset().y, 0);
}
