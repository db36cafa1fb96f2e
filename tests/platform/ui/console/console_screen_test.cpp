/*
 * Drives the text console against a sample screen, as a script or a person typing would. The
 * fixture builds a key window, a navigation controller and a console whose output is appended to
 * one string. run() executes a line at once and returns what it printed, while lines given to
 * feed() wait in a queue that moves only when the test pumps the main loop with runUntilIdle() and
 * advance(). The tests compare three things: the printed text, the state of the real controls and
 * lastCommandFailed().
 */
#include "platform/ui/console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/sample_screen.h"
#include "platform/image/png_codec.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

using namespace ui;

namespace {

// The sample screen in a key window, and a console over it whose output is
// kept line by line.
class ConsoleTest : public MainLoopTest {
protected:
    // The loop comes first, then resetUi(), then the window and its screen, and the console last,
    // so that the console starts over a finished screen.
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::white());
        nav = makeSampleScreen();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Gives the tests typed access to the sample's controls, which they use to check effects
        // without relying on the printed outline.
        sample = std::dynamic_pointer_cast<SampleScreenController>(nav->topViewController());
        console = std::make_unique<Console>([this](const std::string& text) { output += text; });
        // The starting screen counts as already shown. Tests that expect an exact output from
        // their first command rely on this.
        console->markScreenSeen();
    }
    void TearDown() override {
        // The console goes first because its callback writes to this fixture's output. Left to the
        // destructor, output would be destroyed before the console, as members go in reverse order
        // of declaration.
        console.reset();
        resetUi();
        sample.reset();
        nav.reset();
        window.reset();
        MainLoopTest::TearDown();
    }

    // Runs the line and returns what it printed.
    std::string run(const std::string& line) {
        // Drops what was printed before, also by queued lines or callbacks, so the result belongs
        // to this line alone.
        output.clear();
        console->execute(line);
        return output;
    }
    // Tells which screen is on top after a command pushes or pops one.
    std::string top() const { return nav->topViewController()->className(); }

    // Declared first, so the temporary home exists before SetUp() runs and outlasts the other
    // members.
    SandboxHome home;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<SampleScreenController> sample;
    std::unique_ptr<Console> console;
    std::string output;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts line ends, so a last line without "\n" would not be counted.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(ConsoleTest, OutlineNamesTheScreenWithStableHandles) {
    // An explicit "screen" prints the outline even though the starting screen was marked as seen.
    const std::string outline = run("screen");
    // A handle is a letter for the kind of control and a number counted within that kind. Rows
    // have no handle and are named by section and row, as in 0.3.
    for (const char* part : {"screen \"Vimbo\" (SampleScreenController)", "navigation bar \"Vimbo\"",
                             "[b1] button \"Toast\"", "[l1] label \"Welcome to Vimbo\"",
                             "[f1] field \"\" placeholder \"Your name\"", "[b2] button \"Show alert\"",
                             "[s1] switch off", "[t1] table", "section 0 \"Places\"", "0.0 \"Bus lines\" >",
                             "0.3 \"公交 Bus 路线\" >"})
        EXPECT_TRUE(contains(outline, part)) << part << "\n" << outline;
    // Only the rows that show are listed.
    EXPECT_FALSE(contains(outline, "\"Cinemas\""));
    // Rows are indented under their section, under their table.
    EXPECT_TRUE(contains(outline, "\n  [t1] table\n    section 0 \"Places\"\n      0.0 \"Bus lines\" >\n"))
        << outline;

    // A change of text keeps the handles; a new screen numbers afresh.
    const std::string typed = run("type f1 Ann");
    // Typing reaches the sample's own logic: the greeting follows the field, and the label is
    // still l1 although its text is new.
    EXPECT_TRUE(contains(typed, "[l1] label \"Hello, Ann\"")) << typed;
    EXPECT_TRUE(contains(typed, "[b2] button \"Show alert\""));
    EXPECT_TRUE(contains(typed, "keyboard for [f1]"));
    // No handle is needed to select a row here; section 0, row 1 is "Weather".
    const std::string detail = run("select 0 1");
    EXPECT_TRUE(contains(detail, "screen \"Weather\" (SampleDetailController)")) << detail;
    // On the new screen b1 is the back button, where it was "Toast" before. A script must not
    // reuse handles across screens.
    EXPECT_TRUE(contains(detail, "[b1] back \"Vimbo\""));
    EXPECT_TRUE(contains(detail, "[l1] label \"You picked Weather.\""));
}

TEST_F(ConsoleTest, CommandsActAsTheUserWould) {
    // The effect is checked on the live objects and the printed part on the console's text, so
    // neither can hide an error in the other.
    struct Case {
        std::string line;
        std::function<bool()> effect;
        std::string printed;  // a part of the outline printed after it
    };
    const std::string shotPath = home.file("shot.png");
    // The order matters, as each line starts from what the one before left: an alert is opened
    // before it is answered, the paste extends the typed "Li Na", and "back" needs the screen that
    // "select" pushed. Buttons can be named by title, by part of a title or by handle, and alert
    // buttons also by number. The quotes around the pasted text keep its leading space.
    const std::vector<Case> cases = {
        {"tap \"Show alert\"", [] { return Dialog::frontmost() != nullptr; }, "alert \"Hello\" \"Pick an answer.\""},
        {"alert OK", [this] { return sample->greetingLabel()->text() == "Alert answered: OK"; },
         "[l1] label \"Alert answered: OK\""},
        {"tap Show", [] { return Dialog::frontmost() != nullptr; }, "button 0 \"Cancel\""},
        {"alert 0", [this] { return !Dialog::frontmost() && sample->greetingLabel()->text() == "Alert answered: Cancel"; },
         "Alert answered: Cancel"},
        {"type [f1] Li Na", [this] { return sample->nameField()->text() == "Li Na"; }, "field \"Li Na\""},
        {"paste f1 \" and Bo\"", [this] { return sample->nameField()->text() == "Li Na and Bo"; },
         "Hello, Li Na and Bo"},
        {"return f1", [this] { return !sample->nameField()->isFirstResponder(); }, "field \"Li Na and Bo\""},
        {"tap s1", [this] { return sample->notificationsSwitch()->isOn(); }, "[s1] switch on"},
        {"scroll t1 0 400",
         [this] {
             // The requested 400 must end exactly at the largest offset, not beyond it.
             const auto& table = sample->tableView();
             return table->contentOffset().y > 0 && table->contentOffset() == table->maximumContentOffset();
         },
         "\"Cinemas\""},
        {"select 0 11", [this] { return top() == "SampleDetailController"; }, "screen \"Cinemas\""},
        {"back", [this] { return top() == "SampleScreenController"; }, "screen \"Vimbo\""},
        {"tap Toast", [] { return Toast::visibleTexts() == std::vector<std::string>{"Hello from Vimbo"}; },
         "toast \"Hello from Vimbo\""},
        {"wait 2", [] { return Toast::visibleTexts().empty(); }, "screen \"Vimbo\""},
        {"shot " + shotPath,
         [&] {
             // Reads the picture back and decodes it, so the test covers the written file and not
             // just the message. A missing file makes the effect false.
             auto bytes = platform::readFile(shotPath);
             if (!bytes) return false;
             auto bitmap = platform::decodePNG(
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
             return bitmap && bitmap->width == 640 && bitmap->height == 1136;
         },
         "wrote " + shotPath + " (640×1136 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string printed = run(c.line);
        EXPECT_FALSE(console->lastCommandFailed()) << printed;
        EXPECT_FALSE(contains(printed, "error:")) << printed;
        EXPECT_TRUE(c.effect());
        EXPECT_TRUE(contains(printed, c.printed)) << printed;
    }
    // Nothing changed, nothing printed.
    EXPECT_EQ(run("shot " + shotPath), "wrote " + shotPath + " (640×1136 pixels)\n");
    EXPECT_EQ(run("wait 0.1"), "");
}

TEST_F(ConsoleTest, MalformedCommandsPrintOneErrorAndChangeNothing) {
    // Each line comes with the beginning of the message it must print. Wrong usage is answered
    // with the usage text, while a well-formed command that cannot be carried out names what was
    // not found or not possible.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frobnicate now", "error: unknown command \"frobnicate\""},
        {"tap", "error: usage: tap"},
        {"tap \"Show alert", "error: a quote is not closed"},
        {"tap Nowhere at all", "error: tap Nowhere at all: not found"},
        {"tap [b77]", "error: tap [b77]: no such handle"},
        {"tap l1", "error: tap l1: not interactive"},
        {"type f1", "error: usage: type HANDLE TEXT"},
        {"type z9 hello", "error: type: no z9 on the screen"},
        {"type b2 hello", "error: type b2: unsupported"},
        {"return f1 f2", "error: usage: return"},
        {"return", "error: return: no field is being edited"},
        {"select 0", "error: usage: select"},
        {"select a b", "error: usage: select [HANDLE] SECTION ROW (numbers)"},
        {"select 0 99", "error: select: invalid argument"},
        {"select l1 0 0", "error: select: l1 is not a table"},
        {"back", "error: back: not found: nothing to go back to"},
        {"alert OK", "error: alert: not found: no alert"},
        {"alert", "error: usage: alert BUTTON"},
        {"scroll t1 0", "error: usage: scroll HANDLE DX DY"},
        {"scroll t1 x 3", "error: usage: scroll HANDLE DX DY (numbers)"},
        {"scroll l1 0 10", "error: scroll: l1 does not scroll"},
        {"wait", "error: usage: wait SECONDS"},
        {"wait soon", "error: usage: wait SECONDS"},
        {"wait -2", "error: usage: wait SECONDS (0 to 3600)"},
        {"shot picture.jpg", "error: usage: shot FILE.png"},
        {"shot /no/such/folder/s.png", "error: shot: cannot write"},
        {"screen please", "error: usage: screen"},
        {"quit now", "error: usage: quit"},
    };
    // The rendered outline holds texts, states and handles together, so comparing it after each
    // line shows that a failed command changed none of them.
    const std::string before = console->outline().render();
    for (const auto& [line, error] : cases) {
        SCOPED_TRACE(line);
        const std::string printed = run(line);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(printed.rfind(error, 0), 0u) << printed;
        // Exactly one line also means that no outline follows an error.
        EXPECT_EQ(lineCount(printed), 1) << printed;
        EXPECT_TRUE(console->lastCommandFailed());
        EXPECT_EQ(console->outline().render(), before);
        EXPECT_FALSE(console->hasQuit());
    }
    // Checked on the controls themselves too, in case a change did not show in the outline.
    EXPECT_EQ(sample->nameField()->text(), "");
    EXPECT_EQ(top(), "SampleScreenController");
    EXPECT_EQ(sample->tableView()->contentOffset().y, 0);
    // Blank lines and comments are no commands at all.
    EXPECT_EQ(run("   "), "");
    EXPECT_EQ(run("# a note"), "");
    // The last case above left the flag set, so a blank line or a comment clears it.
    EXPECT_FALSE(console->lastCommandFailed());
}

TEST_F(ConsoleTest, LaterPartsAddCommandsToTheRegistry) {
    std::vector<std::string> pushed;
    // A command is registered with its name, its usage, its help text and a handler that receives
    // the console and the parsed line. The handler refers to a local variable here, so "push" must
    // not run once the test body has ended.
    console->addCommand("push", "push TEXT", "deliver a push message",
                        [&](Console& c, const ConsoleCommandLine& line) {
                            // error() puts "error: " in front of the message, as the check for a
                            // bare "push" shows.
                            if (line.args.empty()) return c.error("usage: push TEXT");
                            // Gives the whole argument text without its quotes: "hello there"
                            // arrives as one string, not as two words.
                            pushed.push_back(line.restAfter(0));
                            c.print("pushed");
                        });
    EXPECT_TRUE(console->hasCommand("push"));
    EXPECT_EQ(run("push \"hello there\""), "pushed\n");
    EXPECT_EQ(pushed, (std::vector<std::string>{"hello there"}));
    EXPECT_EQ(run("push"), "error: usage: push TEXT\n");
    const std::string help = run("help");
    EXPECT_TRUE(contains(help, "push TEXT")) << help;
    EXPECT_TRUE(contains(help, "deliver a push message"));
    // Built-in commands stay in the list beside the added one.
    EXPECT_TRUE(contains(help, "tap TEXT-or-HANDLE"));
    EXPECT_TRUE(contains(help, "outline is printed"));
}

TEST_F(ConsoleTest, QueuedLinesRunInOrderAndWaitHoldsTheRest) {
    bool quitCalled = false;
    // No "quit" is fed in this test, so the handler can be called only because the input has
    // ended.
    console->setQuitHandler([&] { quitCalled = true; });
    // With echo on, each line is printed after "> " when it starts. The checks below use these
    // marks to tell what ran and when.
    console->setEcho(true);
    for (const char* line : {"tap Toast", "wait 2", "screen", "tap s1"}) console->feed(line);
    // Announced while the lines are still queued: it must not cut them off, and the quit comes
    // only after the last of them.
    console->endOfInput();

    // Runs what is due without moving the clock past the wait, so the queue stops at "wait 2".
    runUntilIdle();
    // The wait holds the lines after it.
    EXPECT_TRUE(contains(output, "> tap Toast\n"));
    EXPECT_TRUE(contains(output, "toast \"Hello from Vimbo\""));
    EXPECT_TRUE(contains(output, "> wait 2\n"));
    EXPECT_FALSE(contains(output, "> screen"));
    EXPECT_FALSE(quitCalled);

    // 2.5 seconds is past the 2 of the wait, which releases the two remaining lines.
    advance(2.5);
    runUntilIdle();
    EXPECT_TRUE(quitCalled);
    EXPECT_TRUE(sample->notificationsSwitch()->isOn());
    // Cut at the wait's echo, because the toast printed earlier would otherwise be found in the
    // check that it is gone.
    const std::string afterWait = output.substr(output.find("> wait 2\n"));
    EXPECT_FALSE(contains(afterWait, "toast")) << afterWait;
    EXPECT_TRUE(contains(afterWait, "> screen\nscreen \"Vimbo\""));
    EXPECT_LT(output.find("> screen"), output.find("> tap s1"));
}

TEST_F(ConsoleTest, QuitStopsTheQueue) {
    int quits = 0;
    console->setQuitHandler([&] { ++quits; });
    console->feed("quit");
    // Queued before the quit has run, so it has to be discarded, not merely refused.
    console->feed("tap s1");
    runUntilIdle();
    // A count instead of a flag, to show that the handler runs once and not again for the
    // discarded line.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(console->hasQuit());
    EXPECT_FALSE(sample->notificationsSwitch()->isOn());
}

namespace {

// Records what the field asks its delegate, and may keep its text.
class EditLog : public TextFieldDelegate {
public:
    // Notes the request before answering, so refused edits are recorded as well.
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) override {
        asked.push_back({range.location, range.length, replacement});
        return allow;
    }
    struct Change {
        std::size_t location, length;
        std::string replacement;
        // Lets whole lists of changes be compared in one check.
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> asked;
    bool allow = true;
};

}  // namespace

TEST_F(ConsoleTest, FieldsAreCorrectedThroughTheirDelegate) {
    auto edits = std::make_shared<EditLog>();
    sample->nameField()->setDelegate(edits);
    run("type f1 Lina");
    ASSERT_EQ(sample->nameField()->text(), "Lina");
    // Typing went through the delegate too. Its entries are dropped so that only the two
    // corrections are left to compare.
    edits->asked.clear();

    std::string printed = run("key f1 backspace");
    EXPECT_FALSE(console->lastCommandFailed()) << printed;
    EXPECT_EQ(sample->nameField()->text(), "Lin");
    EXPECT_TRUE(contains(printed, "Hello, Lin")) << printed;
    printed = run("clear f1");
    EXPECT_FALSE(console->lastCommandFailed()) << printed;
    EXPECT_EQ(sample->nameField()->text(), "");
    // Backspace on "Lina" asks to replace 1 unit at 3 with nothing. Clearing the remaining "Lin"
    // is a single request for 0 to 3, not one per letter.
    EXPECT_EQ(edits->asked, (std::vector<EditLog::Change>{{3, 1, ""}, {0, 3, ""}}));

    // A delegate that keeps the text is reported, and nothing changes.
    ASSERT_FALSE(run("type f1 Bo").empty());
    // Set only after "Bo" has been typed, since the delegate would have refused that as well.
    edits->allow = false;
    for (const char* line : {"key f1 backspace", "clear f1"}) {
        SCOPED_TRACE(line);
        printed = run(line);
        EXPECT_TRUE(console->lastCommandFailed()) << printed;
        EXPECT_TRUE(contains(printed, "refused")) << printed;
        EXPECT_EQ(sample->nameField()->text(), "Bo");
    }
    // A missing argument, an unknown key, an unknown handle and a control that cannot be edited
    // each have a message of their own.
    for (const auto& [line, error] : std::vector<std::pair<std::string, std::string>>{
             {"clear", "error: usage: clear HANDLE"},
             {"key f1", "error: usage: key HANDLE backspace"},
             {"key f1 delete", "error: key: unknown key \"delete\""},
             {"clear z9", "error: clear: no z9 on the screen"},
             {"clear b2", "error: clear b2: unsupported"},
         }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line).rfind(error, 0), 0u) << output;
    }
}

TEST_F(ConsoleTest, TapFindsAPictureButtonByItsAccessibilityLabel) {
    // The button has a picture and no title, so the accessibility label is the only text it can be
    // found by.
    auto button = std::make_shared<Button>(Rect{250, 300, 44, 44});
    button->setImage(Image::fromColor(Color::red(), {44, 44}), ControlState::Normal);
    button->setAccessibilityLabel("我的生活");
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEvents::TouchUpInside);
    sample->view()->addSubview(button);

    const std::string outline = run("screen");
    EXPECT_TRUE(contains(outline, "button \"我的生活\"")) << outline;
    // First the full label, then a part of it; both must reach the same button.
    for (const char* line : {"tap 我的生活", "tap 生活"}) {
        SCOPED_TRACE(line);
        const std::string printed = run(line);
        EXPECT_FALSE(console->lastCommandFailed()) << printed;
    }
    // Exactly 2: each tap fires the action once.
    EXPECT_EQ(taps, 2);
}

TEST_F(ConsoleTest, ScrollSaysWhereTheContentIsAndHelpSaysWhichWayItMoves) {
    EXPECT_EQ(run("scroll t1 0 40").rfind("scroll t1: offset 0,40\nscreen", 0), 0u) << output;
    // The offset is 40 here, and 40 - 100 would be -60, so it stops at 0.
    EXPECT_TRUE(contains(run("scroll t1 0 -100"), "scroll t1: offset 0,0\n"));
    // Already at the top, the content cannot move. The exact comparison shows that this is
    // reported as a message of its own, without an error and without an outline.
    EXPECT_EQ(run("scroll t1 0 -10"), "scroll t1: the content did not move, offset 0,0\n");

    auto pages = std::make_shared<ScrollView>(Rect{0, 300, 320, 100});
    // 960 of content in a view 320 wide makes 3 pages.
    pages->setContentSize({960, 100});
    pages->setPagingEnabled(true);
    sample->view()->addSubview(pages);
    run("screen");
    // Asks for the handle by view instead of assuming one, so the test does not depend on how the
    // outline numbers a second scrolling view.
    const std::string handle = console->outline().handleFor(*pages);
    ASSERT_FALSE(handle.empty());
    // With paging on, the view settles on whole pages: 300 is nearer to 320 than to 0, hence page
    // 2. From there 900 more would pass the end, so it stops at the last offset, 960 - 320 = 640,
    // which is page 3.
    EXPECT_TRUE(contains(run("scroll " + handle + " 300 0"), "scroll " + handle + ": page 2 of 3\n")) << output;
    EXPECT_TRUE(contains(run("scroll " + handle + " 900 0"), "scroll " + handle + ": page 3 of 3\n")) << output;

    const std::string help = run("help");
    EXPECT_TRUE(contains(help, "positive DY shows what lies below (the content moves up)")) << help;
}

TEST_F(ConsoleTest, AddressesHandedToTheSystemArePrinted) {
    // No command is run here: the console prints the address when the application accepts it. The
    // unknown scheme returns false and leaves no line, which the exact comparison at the end
    // confirms.
    EXPECT_TRUE(Application::shared().openURL("tel:110"));
    EXPECT_TRUE(Application::shared().openURL("mailto:help@example.cn"));
    EXPECT_FALSE(Application::shared().openURL("myapp://x"));
    EXPECT_EQ(output, "opened URL tel:110\nopened URL mailto:help@example.cn\n");
}

// A script does not guess how long the screen takes to settle: each queued
// command waits while the screen takes no touches, a transition or dialog
// animation runs or an activity indicator spins, up to the settle limit.
TEST_F(ConsoleTest, QueuedCommandsWaitForTheScreenToSettle) {
    // One way to make the screen unready, with the time after which it is ready again.
    struct Case {
        const char* name;
        std::function<void()> unsettle;
        double settlesAfter;  // seconds; beyond the limit: never
    };
    const std::vector<Case> cases = {
        {"a root coming in",
         [this] {
             nav->view()->setUserInteractionEnabled(false);
             // The timer holds the view weakly, so it neither keeps it alive nor touches it if it
             // has gone by then.
             std::weak_ptr<View> view = nav->view();
             platform::RunLoop::main().postAfter(0.5, [view] {
                 if (auto v = view.lock()) v->setUserInteractionEnabled(true);
             });
         },
         0.5},
        {"ignoring touches",
         [] {
             Application::shared().beginIgnoringInteractionEvents();
             // The end call has to match the begin call, or the cases after this one would start
             // with touches still ignored.
             platform::RunLoop::main().postAfter(0.3, [] { Application::shared().endIgnoringInteractionEvents(); });
         },
         0.3},
        {"a screen pushed and popped",
         [this] {
             // Pushing and popping at once leaves the same screen on top, so only the running
             // transition can hold the command back.
             nav->pushViewController(std::make_shared<ViewController>(), true);
             nav->popViewController(true);
         },
         ViewController::kTransitionDuration},
        {"an alert going",
         [this] {
             // Opens the alert and answers it straight away. What remains is the animation of its
             // going, and that alone must hold the command back.
             sample->alertButton()->sendActionsForControlEvents(ControlEvents::TouchUpInside);
             Dialog::frontmost()->pressButton(0);
         },
         0.25},
        {"a spinning indicator",
         [] {
             ProgressHUD::show(std::string("Loading"));
             platform::RunLoop::main().postAfter(1, [] { ProgressHUD::dismiss(); });
         },
         1},
        {"touches that never come back", [this] { nav->view()->setUserInteractionEnabled(false); }, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the switch off, so that a tap that worked can be seen.
        sample->notificationsSwitch()->setOn(false);
        // Lines from feed() do not pass through run(), so the output has to be cleared by hand.
        output.clear();
        c.unsettle();
        console->feed("tap s1");
        // Gives the queue its chance to run the line at once, which it must not take.
        runUntilIdle();
        // Stops 0.05 seconds short of the moment that counts: 0.45 for a case that settles after
        // 0.5, and just under the limit for the one that does not settle.
        const double before = std::min(c.settlesAfter, Console::kSettleLimit) - 0.05;
        advance(before);
        EXPECT_FALSE(sample->notificationsSwitch()->isOn());
        // Waiting is silent: neither an outline nor an error is printed yet.
        EXPECT_EQ(output, "");
        // A further full limit carries the clock past both the settling and the limit, so the
        // command must have run by now either way.
        advance(Console::kSettleLimit);
        runUntilIdle();
        if (c.settlesAfter < Console::kSettleLimit) {
            EXPECT_TRUE(sample->notificationsSwitch()->isOn()) << output;
            EXPECT_FALSE(contains(output, "error:")) << output;
        } else {
            // At the limit the command is not dropped. It runs against the screen as it is and
            // fails like a direct tap would.
            EXPECT_TRUE(contains(output, "error: tap s1: not interactive")) << output;
            // No timer opens the screen again in this case, so the test does it.
            nav->view()->setUserInteractionEnabled(true);
        }
    }
}

namespace {

// Rows with two swipe buttons, "删除" at the edge and "恢复" before it.
class ConsoleSwipeRowsScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        table = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
        auto self = sharedAs<ConsoleSwipeRowsScreen>();
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& path) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::nullopt);
        // This text is what the "delete" command looks for to find the row.
        cell->textLabel()->setText(rows[path.row]);
        return cell;
    }
    std::vector<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView&, const IndexPath&) override {
        std::vector<TableViewRowAction> actions;
        // The order counts: the first action is the one at the edge, which is pressed when no
        // title is given.
        for (const char* title : {"删除", "恢复"})
            actions.push_back({.style = TableViewRowActionStyle::Default,
                               .title = title,
                               .backgroundColor = std::nullopt,
                               .handler = [this](const TableViewRowAction& a, const IndexPath& p) {
                                   pressed.push_back(a.title + " " + rows[p.row]);
                               }});
        return actions;
    }
    // The first row's text contains a space, so its last word could be taken for a button title.
    // The handlers do not remove rows, so the cases can use the same row again.
    std::vector<std::string> rows{"第一行 通知", "第二行"};
    // One entry for each press: the button's title, a space and the row's text.
    std::vector<std::string> pressed;
    std::shared_ptr<TableView> table;
};

TEST_F(ConsoleTest, DeletePressesASwipeButtonByItsTitle) {
    auto screen = std::make_shared<ConsoleSwipeRowsScreen>();
    // Pushed without animation, so that no transition is running when the commands start.
    nav->pushViewController(screen, false);
    runUntilIdle();
    struct Case {
        const char* line;
        std::vector<std::string> pressed;
    };
    // The last word is read as a button title only if the row has such a button. "恢复" is one, so
    // "第二行" is the row; "通知" is not, so it stays part of the row's text.
    const Case cases[] = {
        {"delete 第二行 恢复", {"恢复 第二行"}},
        {"delete 第二行 删除", {"删除 第二行"}},
        {"delete 第二行", {"删除 第二行"}},             // the edge button
        {"delete 第一行 通知", {"删除 第一行 通知"}},   // no button "通知": the whole text is the row's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case, so exactly one press must be recorded.
        screen->pressed.clear();
        const std::string out = run(c.line);
        EXPECT_EQ(out.find("error:"), std::string::npos) << out;
        EXPECT_EQ(screen->pressed, c.pressed);
    }
    // A valid button title does not help when no row shows the text before it.
    EXPECT_NE(run("delete 第三行 恢复").find("error: delete: no row shows"), std::string::npos);
}

}  // namespace
