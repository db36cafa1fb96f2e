/*
 * Drives a small view tree through ui::Driver and checks two things side by side: the DriveStatus
 * that comes back, and what the view's own callbacks saw. The helper classes are delegates and
 * data sources that log their calls, so an exact log shows that an action took the normal route
 * through the control and that a refused one stopped at the right step. Many tests run as a
 * sequence, where later steps rest on the text, scroll offset, focus or rows left by earlier ones.
 * Preconditions use ASSERT, so a test ends there when the rest would mean nothing.
 */
#include "platform/ui/driver/driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/driver/driver_fixture.h"

using namespace ui;

namespace {

class Drivers : public ScreenTest {
protected:
    // A button that counts its taps, inside a container.
    std::shared_ptr<Button> makeButton(const std::shared_ptr<View>& parent, const Rect& frame, int* taps,
                                       const std::string& title = "Go") {
        // The button is wired up before it joins the parent, and it lands in front of the siblings
        // already there. Tests that need something on top of it must add that afterwards.
        auto button = std::make_shared<Button>(ButtonType::System, frame);
        button->setTitle(title, ControlState::Normal);
        // The action keeps the bare pointer, so the caller's counter has to outlive every tap on
        // this button. Tests use a local int in the same scope.
        button->addAction([taps] { ++*taps; }, ControlEvents::TouchUpInside);
        parent->addSubview(button);
        return button;
    }
};

// A text field delegate whose answers a test can switch between steps. It accepts everything but
// digits by default and records what it was asked, so a test can tell a refused request from one
// that was not made.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> replacements;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowReturn = true;
    int returns = 0;

    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    bool textFieldShouldReturn(TextField&) override {
        // Counted before the answer is given, so a refused return still shows up in `returns`.
        ++returns;
        return allowReturn;
    }
    // Digits are refused.
    bool textFieldShouldChangeCharactersInRange(TextField&, Range, const std::string& replacement) override {
        // Recorded before the verdict, so refused text is in the list too. Typing "a1" leaves "a"
        // and "1" here, although only "a" reaches the field.
        replacements.push_back(replacement);
        // The replacement is judged as a whole: one digit anywhere refuses all of it. That is what
        // makes a paste of "x9" differ from typing "x" and then "9".
        return replacement.find_first_of("0123456789") == std::string::npos;
    }
};

// Rows "Row 0" … "Row N-1"; willSelect refuses `refusedRow`; deletion
// removes the row.
class RowSource : public TableViewDataSource, public TableViewDelegate {
public:
    explicit RowSource(int count) {
        for (int i = 0; i < count; ++i) rows.push_back("Row " + std::to_string(i));
    }
    std::vector<std::string> rows;
    std::vector<std::string> log;
    int refusedRow = -1;

    int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        // A recycled cell is used when the table has one, and a new one is made under the same
        // identifier otherwise, so that it can be recycled later.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        // The text is set on both paths, because a recycled cell still carries the text of the row
        // it showed before.
        cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    void tableViewCommitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& ip) override {
        log.push_back("commit " + std::to_string(ip.row) +
                      (style == TableViewCellEditingStyle::Delete ? " delete" : " other"));
        // The model shrinks before the table is told. The table asks this object for its row
        // count, so after deleting row 3 of 5 it must already hear 4.
        rows.erase(rows.begin() + ip.row);
        table.deleteRows({ip});
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        log.push_back("will " + std::to_string(ip.row));
        // The log entry comes first, so a refused row leaves "will N" with no "did N" after it.
        if (ip.row == refusedRow) return std::nullopt;
        return ip;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        log.push_back("did " + std::to_string(ip.row));
    }
};

// Logs the drag callbacks in the order they arrive, so that a whole drag can be compared with one
// short list.
class ScrollLog : public ScrollViewDelegate {
public:
    std::vector<std::string> events;
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBegin"); }
    void scrollViewDidScroll(ScrollView&) override {
        // A run of scroll callbacks is folded into one entry, since the number of steps in a drag
        // is not what the tests check. A scroll that follows another event starts a new entry.
        if (events.empty() || events.back() != "scroll") events.push_back("scroll");
    }
    void scrollViewWillEndDragging(ScrollView&, Point, Point&) override { events.push_back("willEnd"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEnd+decelerate" : "didEnd");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("stopped"); }
};

}  // namespace

TEST_F(Drivers, RefusedTapsSayWhyAndSendNothing) {
    // One way of blocking a tap, with the status and the part of the description it should give.
    // `setUp` gets both the container and the button, because a block on a superview must stop the
    // tap as well as one on the button itself.
    struct Case {
        const char* name;
        std::function<void(View& container, Button& button)> setUp;
        DriveStatus expected;
        const char* detailPart;
    };
    const std::vector<Case> cases = {
        {"reachable", [](View&, Button&) {}, DriveStatus::Ok, ""},
        {"hidden", [](View&, Button& b) { b.setHidden(true); }, DriveStatus::Hidden, "it is hidden"},
        {"hidden superview", [](View& c, Button&) { c.setHidden(true); }, DriveStatus::Hidden, "superview"},
        {"transparent", [](View&, Button& b) { b.setAlpha(0.005); }, DriveStatus::Transparent, "alpha"},
        {"no touches", [](View&, Button& b) { b.setUserInteractionEnabled(false); }, DriveStatus::NotInteractive,
         "takes no touches"},
        {"superview takes no touches", [](View& c, Button&) { c.setUserInteractionEnabled(false); },
         DriveStatus::NotInteractive, "superview"},
        {"disabled", [](View&, Button& b) { b.setEnabled(false); }, DriveStatus::Disabled, "disabled"},
        {"ignoring interaction", [](View&, Button&) { Application::shared().beginIgnoringInteractionEvents(); },
         DriveStatus::IgnoringInteraction, "ignoring"},
        {"clipped away", [](View& c, Button& b) {
             // The button spans x from -300 to -200 in a container that starts at 0, so clipping
             // leaves no part of it visible.
             c.setClipsToBounds(true);
             b.setFrame({-300, 10, 100, 40});
         },
         DriveStatus::NotOnScreen, "nothing of it shows"},
        {"not in a window", [](View&, Button& b) { b.removeFromSuperview(); }, DriveStatus::NotOnScreen,
         "not in a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Container, counter and button are new for every case, so a hidden or disabled view from
        // one case does not carry over.
        auto container = std::make_shared<View>(Rect{0, 100, 320, 200});
        root->addSubview(container);
        int taps = 0;
        auto button = makeButton(container, {20, 20, 100, 40}, &taps);
        c.setUp(*container, *button);

        const DriveResult result = driver.tap(button);
        EXPECT_EQ(result.status, c.expected) << result.description();
        EXPECT_NE(result.description().find(c.detailPart), std::string::npos) << result.description();
        // The status alone is not enough: a refused tap must also leave the button's action
        // unsent, and an accepted one must send it exactly once.
        EXPECT_EQ(taps, c.expected == DriveStatus::Ok ? 1 : 0);

        // Ends the ignoring of interaction events that one case begins. Left on, it would block
        // the taps of the cases after it.
        Application::shared().reset();
        container->removeFromSuperview();
    }
}

TEST_F(Drivers, TapsOnCoveredViewsAreRefusedWithWhatCoversThem) {
    int taps = 0;
    auto button = makeButton(root, {20, 120, 100, 40}, &taps);
    // The cover spans y 100 to 200 and the button y 120 to 160, so the button lies wholly beneath
    // it. It is added later and is therefore in front.
    auto cover = std::make_shared<View>(Rect{0, 100, 320, 100});
    cover->setAccessibilityLabel("cover");
    root->addSubview(cover);
    DriveResult result = driver.tap(button);
    EXPECT_EQ(result.status, DriveStatus::Covered);
    // The result carries the view in the way, not the button that was asked for.
    EXPECT_EQ(result.view, cover);

    // A view that takes no touches lets them through.
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(driver.tap(button).ok());
    EXPECT_EQ(taps, 1);

    // The keyboard lies over the bottom 216 points while a field edits.
    auto low = makeButton(root, {20, 500, 100, 40}, &taps);
    auto field = std::make_shared<TextField>(Rect{20, 20, 200, 30});
    root->addSubview(field);
    ASSERT_TRUE(driver.showKeyboard(field).ok());
    // The button itself is unchanged here. It is the field's editing that brings up the keyboard
    // over it, and the same tap succeeds once the keyboard is gone.
    result = driver.tap(low);
    EXPECT_EQ(result.status, DriveStatus::Covered);
    EXPECT_NE(result.detail.find("keyboard"), std::string::npos);
    // The point (70, 520) is the middle of the low button: 20 + 100 / 2 across and 500 + 40 / 2
    // down. A tap by point has to respect the keyboard just as a tap by view does.
    EXPECT_EQ(driver.tapAt({70, 520}).status, DriveStatus::Covered);
    ASSERT_TRUE(driver.hideKeyboard().ok());
    EXPECT_TRUE(driver.tap(low).ok());
    EXPECT_EQ(taps, 2);
    // A tap at a point goes to whatever is hit there.
    DriveResult at = driver.tapAt({70, 520});
    EXPECT_TRUE(at.ok());
    EXPECT_EQ(at.view, low);
    EXPECT_EQ(taps, 3);
    // Nothing ends this within the test; the reset in TearDown does.
    Application::shared().beginIgnoringInteractionEvents();
    EXPECT_EQ(driver.tapAt({70, 520}).status, DriveStatus::IgnoringInteraction);
    EXPECT_EQ(taps, 3);
}

TEST_F(Drivers, TapByTextReachesWhatShowsTheText) {
    int saves = 0;
    auto save = makeButton(root, {20, 40, 120, 40}, &saves, "Save");
    // The second title belongs to the selected state only, so it should not be found until the
    // button is selected.
    save->setTitle("Saved", ControlState::Selected);

    // A label in a view with a tap recogniser: a finger on the text hits it.
    auto card = std::make_shared<View>(Rect{20, 100, 280, 60});
    int opened = 0;
    card->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++opened; }));
    auto cardLabel = std::make_shared<Label>(Rect{10, 10, 200, 30});
    cardLabel->setText("Open card");
    card->addSubview(cardLabel);
    root->addSubview(card);

    auto secret = std::make_shared<Label>(Rect{20, 200, 200, 30});
    secret->setText("Secret");
    // The label stays in the tree with its text, which lets the test tell "found but hidden" from
    // "not found".
    secret->setHidden(true);
    root->addSubview(secret);

    // The button is found by its title (not its title label) and tapped.
    EXPECT_EQ(driver.findByText("Save"), save);
    EXPECT_TRUE(driver.tap("Save").ok());
    EXPECT_EQ(saves, 1);
    // The title of the current state counts.
    save->setSelected(true);
    // An exact match is the default, so "Save" does not match "Saved" even though it is the start
    // of it.
    EXPECT_EQ(driver.findByText("Save"), nullptr);
    EXPECT_EQ(driver.findByText("Saved"), save);

    // The search returns the label that carries the text, not the card with the recogniser. The
    // tap still counts for the card, because touches on a subview also reach recognisers on its
    // superviews.
    EXPECT_EQ(driver.findByText("Open card"), cardLabel);
    EXPECT_TRUE(driver.tap("Open card").ok());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(driver.findByText("card", TextMatch::Contains), cardLabel);

    // Lookup does not skip hidden views: the text is found and the tap then says why it cannot be
    // done. NotFound is kept for text that nothing carries.
    EXPECT_EQ(driver.tap("Secret").status, DriveStatus::Hidden);
    EXPECT_EQ(driver.tap("Nowhere").status, DriveStatus::NotFound);
}

TEST_F(Drivers, FindsByTagClassAccessibilityPlaceholderAndNavigationTexts) {
    auto field = std::make_shared<TextField>(Rect{20, 80, 200, 30});
    field->setPlaceholder("Phone number");
    field->setTag(42);
    // The frame has no size of its own, which does not matter here: the switch is only looked up,
    // not tapped.
    auto toggle = std::make_shared<Switch>(Rect{20, 130, 0, 0});
    toggle->setAccessibilityLabel("Notifications");

    auto screen = std::make_shared<ViewController>();
    screen->setTitle("Home");
    int edits = 0;
    // The handler belongs to the bar button item, so `edits` shows that pressing the button in the
    // bar gets through to the item it stands for.
    screen->navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++edits; }));
    screen->view()->addSubview(field);
    screen->view()->addSubview(toggle);
    auto nav = std::make_shared<NavigationController>(screen);
    root->removeFromSuperview();  // it would lie over the controller's view
    window->setRootViewController(nav);

    EXPECT_EQ(driver.findByTag(42), field);
    EXPECT_EQ(driver.findByText("Phone number"), field);
    EXPECT_EQ(driver.findByAccessibilityLabel("Notifications"), toggle);
    EXPECT_EQ(driver.findByClass<Switch>(), toggle);
    EXPECT_EQ(driver.findByClassName("Switch"), toggle);
    // A class name may be given with or without its namespace, but a namespace that is given has
    // to match.
    EXPECT_EQ(driver.findByClassName("ui::Switch"), toggle);
    EXPECT_EQ(driver.findByClassName("other::Switch"), nullptr);

    // The navigation title shows in the bar's label; the bar button is a
    // button of the bar.
    auto title = std::dynamic_pointer_cast<Label>(driver.findByText("Home"));
    // The cast yields null both when nothing is found and when the match is not a label, and the
    // next check dereferences it.
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isDescendantOfView(nav->navigationBar().get()));
    EXPECT_TRUE(driver.tapBarButton("Edit").ok());
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(driver.tapBarButton("Done").status, DriveStatus::NotFound);

    // Typed text replaces the placeholder as what the field shows; both find it.
    ASSERT_TRUE(driver.type(field, "555").ok());
    EXPECT_EQ(driver.findByText("555"), field);
    EXPECT_EQ(driver.findByText("Phone number"), field);

    // An alert lies in front: its button is found before the screen's.
    int screenOks = 0;
    makeButton(screen->view(), {20, 300, 100, 40}, &screenOks, "OK");
    // The alert has no cancel button, and its one other button shares its title with the screen's,
    // so only the search order can tell them apart.
    auto alert = AlertView::create("Title", "Message", {}, std::nullopt, {"OK"});
    alert->show();
    auto ok = driver.findByText("OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDescendantOfView(alert.get()));
    // Matches are listed from front to back: the alert's button comes first and the screen's last,
    // which is why back() is used below.
    EXPECT_EQ(driver.findAllByText("OK").size(), 2u);
    // And the screen's button is covered by the alert's backdrop.
    EXPECT_EQ(driver.tap(driver.findAllByText("OK").back()).status, DriveStatus::Covered);
    EXPECT_EQ(screenOks, 0);
}

TEST_F(Drivers, TypingGoesThroughShouldChangeKeyByKeyOrAsOnePaste) {
    auto field = std::make_shared<TextField>(Rect{20, 80, 200, 30});
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(delegate);
    root->addSubview(field);

    // Typing taps the field first: it becomes the first responder.
    DriveResult result = driver.type(field, "a1b2");
    EXPECT_EQ(result.status, DriveStatus::Refused);
    EXPECT_NE(result.detail.find("2 of 4"), std::string::npos) << result.detail;
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"a", "1", "b", "2"}));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());

    delegate->replacements.clear();
    // The three characters arrive as one replacement and are added after the "ab" already there.
    EXPECT_TRUE(driver.paste(field, "xyz").ok());
    EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"xyz"}));
    EXPECT_EQ(field->text(), "abxyz");
    // The "x" would pass if typed alone, but the paste is a single request, so the digit takes it
    // down too and the text stays as it was.
    EXPECT_EQ(driver.paste(field, "x9").status, DriveStatus::Refused);
    EXPECT_EQ(field->text(), "abxyz");

    // Composed characters are one key each.
    delegate->replacements.clear();
    EXPECT_TRUE(driver.type(field, "中文👍").ok());
    EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"中", "文", "👍"}));
    // One press removes the whole emoji, though it takes several bytes in the string. Cutting a
    // single byte would leave broken text behind.
    EXPECT_TRUE(driver.deleteBackward(field, 1).ok());
    EXPECT_EQ(field->text(), "abxyz中文");

    // A field that will not begin editing takes nothing.
    auto closed = std::make_shared<TextField>(Rect{20, 130, 200, 30});
    auto refusing = std::make_shared<RecordingFieldDelegate>();
    refusing->allowBegin = false;
    closed->setDelegate(refusing);
    root->addSubview(closed);
    // The delegate refuses to begin editing, so the field gets no focus and the text is not sent.
    // The empty text afterwards confirms it.
    EXPECT_EQ(driver.type(closed, "x").status, DriveStatus::Refused);
    EXPECT_EQ(closed->text(), "");
    // Typing needs a text input.
    EXPECT_EQ(driver.type(root, "x").status, DriveStatus::Unsupported);
}

TEST_F(Drivers, SearchBarsTypeIntoTheirFieldAndSearchOnReturn) {
    // Logs the text passed with each change and, on search, the text read back from the bar, so
    // both can be compared.
    struct Delegate : SearchBarDelegate {
        std::vector<std::string> log;
        void searchBarTextDidChange(SearchBar&, const std::string& text) override { log.push_back("text " + text); }
        void searchBarSearchButtonClicked(SearchBar& bar) override { log.push_back("search " + bar.text()); }
    };
    auto bar = std::make_shared<SearchBar>(Rect{0, 64, 320, 44});
    bar->setPlaceholder("Search stops");
    auto delegate = std::make_shared<Delegate>();
    bar->setDelegate(delegate);
    root->addSubview(bar);

    // The placeholder is set on the bar but shown by the field inside it, and that inner field is
    // what the search returns.
    EXPECT_EQ(driver.findByText("Search stops"), bar->searchField());
    EXPECT_TRUE(driver.type(bar, "公交").ok());
    EXPECT_TRUE(driver.pressReturn(bar).ok());
    // Each typed character reports the text so far, not just the new character, and Return adds a
    // search without another text change.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"text 公", "text 公交", "search 公交"}));
}

TEST_F(Drivers, ReturnAsksShouldReturnThenEndsOnExit) {
    auto field = std::make_shared<TextField>(Rect{20, 80, 200, 30});
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(delegate);
    int exits = 0;
    field->addAction([&] { ++exits; }, ControlEvents::EditingDidEndOnExit);
    root->addSubview(field);

    // The delegate is asked once and says no, so the exit event is not sent and editing goes on.
    // The field was not focused beforehand, so pressing Return also has to make it the first
    // responder.
    delegate->allowReturn = false;
    EXPECT_TRUE(driver.pressReturn(field).ok());
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(field->isFirstResponder());

    // With consent, the same key sends the exit event once and gives up the focus.
    delegate->allowReturn = true;
    EXPECT_TRUE(driver.pressReturn(field).ok());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(Drivers, KeyboardShowsAndHidesThroughTheFirstResponder) {
    auto field = std::make_shared<TextField>(Rect{20, 80, 200, 30});
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(delegate);
    root->addSubview(field);

    EXPECT_TRUE(driver.showKeyboard(field).ok());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    delegate->allowEnd = false;
    // Hiding the keyboard means asking the field to end editing. Its delegate refuses, so the
    // keyboard has to stay up and the driver has to say so.
    EXPECT_EQ(driver.hideKeyboard().status, DriveStatus::Refused);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // The argument forces the end of editing: the delegate still answers no, yet the keyboard
    // goes.
    EXPECT_TRUE(driver.hideKeyboard(true).ok());
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // A hidden field is turned down before it gets the focus, so the keyboard stays down.
    field->setHidden(true);
    EXPECT_EQ(driver.showKeyboard(field).status, DriveStatus::Hidden);
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(Drivers, RowsAreSelectedThroughTheTablesOwnPath) {
    auto table = std::make_shared<TableView>(Rect{0, 64, 320, 440});
    // One object is both data source and delegate, so its log holds the table's questions and
    // reports in a single order.
    auto source = std::make_shared<RowSource>(30);
    source->refusedRow = 2;
    table->setDataSource(source);
    table->setDelegate(source);
    root->addSubview(table);

    EXPECT_TRUE(driver.selectRow(table, {0, 1}).ok());
    EXPECT_EQ(source->log, (std::vector<std::string>{"will 1", "did 1"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 1));

    source->log.clear();
    // The delegate is asked and returns no index path, so the selection ends there without a "did"
    // entry.
    EXPECT_EQ(driver.selectRow(table, {0, 2}).status, DriveStatus::Refused);
    EXPECT_EQ(source->log, (std::vector<std::string>{"will 2"}));

    // A row below the visible ones is scrolled into view first.
    source->log.clear();
    EXPECT_TRUE(driver.selectRow(table, {0, 25}).ok());
    EXPECT_EQ(source->log, (std::vector<std::string>{"will 25", "did 25"}));
    // The table started at offset 0, so a positive offset shows that it really scrolled.
    EXPECT_GT(table->contentOffset().y, 0);

    // By the text of its label.
    source->log.clear();
    // Row 24 is next to row 25, which the step before scrolled to. The order matters, since a
    // search by text can only meet cells the table has made. The tap must lead to the same two
    // calls as selecting by index.
    EXPECT_TRUE(driver.tap("Row 24").ok());
    EXPECT_EQ(source->log, (std::vector<std::string>{"will 24", "did 24"}));

    // Rows run from 0 to 29 in section 0, so row 99 and section 1 both lie outside. These are
    // reported as bad arguments, not as refusals by the delegate.
    EXPECT_EQ(driver.selectRow(table, {0, 99}).status, DriveStatus::InvalidArgument);
    EXPECT_EQ(driver.selectRow(table, {1, 0}).status, DriveStatus::InvalidArgument);
    table->setHidden(true);
    // Row 3 exists, so the hidden table is the only thing in the way.
    EXPECT_EQ(driver.selectRow(table, {0, 3}).status, DriveStatus::Hidden);
}

TEST_F(Drivers, CollectionItemsAreSelectedThroughTheirDelegate) {
    // Serves 40 items and notes only completed selections. `allow` is the delegate's answer,
    // switched during the test.
    struct Source : CollectionViewDataSource, CollectionViewDelegate {
        std::vector<IndexPath> selected;
        bool allow = true;
        int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 40; }
        std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                                 const IndexPath& ip) override {
            return view.dequeueReusableCellWithReuseIdentifier("item", ip);
        }
        bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return allow; }
        void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
            selected.push_back(ip);
        }
    };
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({100, 100});
    auto collection = std::make_shared<CollectionView>(Rect{0, 64, 320, 300}, layout);
    // The class must be registered under "item" before the collection asks for cells, because the
    // data source dequeues with that identifier and makes none itself.
    collection->registerClass<CollectionViewCell>("item");
    auto source = std::make_shared<Source>();
    collection->setDataSource(source);
    collection->setDelegate(source);
    root->addSubview(collection);

    EXPECT_TRUE(driver.selectItem(collection, {0, 1}).ok());
    // Far down: scrolled to first.
    EXPECT_TRUE(driver.selectItem(collection, {0, 38}).ok());
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{{0, 1}, {0, 38}}));
    source->allow = false;
    // Item 37 exists and is refused by the delegate, while item 40 is one past the last index, 39.
    EXPECT_EQ(driver.selectItem(collection, {0, 37}).status, DriveStatus::Refused);
    EXPECT_EQ(driver.selectItem(collection, {0, 40}).status, DriveStatus::InvalidArgument);
}

TEST_F(Drivers, SwipeToDeleteCommitsThroughTheDataSource) {
    auto table = std::make_shared<TableView>(Rect{0, 64, 320, 440});
    auto source = std::make_shared<RowSource>(5);
    table->setDataSource(source);
    table->setDelegate(source);
    root->addSubview(table);

    // With false, the swipe only uncovers the delete button. The empty log shows that the data
    // source is not asked to delete until the button is pressed.
    EXPECT_TRUE(driver.swipeToDelete(table, {0, 3}, false).ok());
    EXPECT_TRUE(source->log.empty());
    EXPECT_TRUE(driver.pressSwipeButton(table).ok());
    EXPECT_EQ(source->log, (std::vector<std::string>{"commit 3 delete"}));
    // The count comes from the table, so it also shows that the table and its data source agree
    // after the removal.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);

    // Without the argument, the swipe and the button press happen in one call. The rows were 0, 1,
    // 2 and 4, so removing the first leaves three, with "Row 1" in front.
    EXPECT_TRUE(driver.swipeToDelete(table, {0, 0}).ok());
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(source->rows.front(), "Row 1");
    // The row and its delete button are gone, so there is nothing left to press.
    EXPECT_EQ(driver.pressSwipeButton(table).status, DriveStatus::NotFound);
}

TEST_F(Drivers, ScrollingRunsTheDragSequence) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 64, 320, 400});
    // The content is 2000 high in a view of 400, so the vertical limit is 1600 as long as no
    // insets add to it. The target of 300 lies well inside.
    scroll->setContentSize({320, 2000});
    auto log = std::make_shared<ScrollLog>();
    scroll->setDelegate(log);
    root->addSubview(scroll);

    EXPECT_TRUE(driver.scrollTo(scroll, {0, 300}).ok());
    EXPECT_EQ(scroll->contentOffset(), Point(0, 300));
    // The list ends in a plain "didEnd", so the drag stops exactly at the target without coasting
    // past it.
    EXPECT_EQ(log->events, (std::vector<std::string>{"willBegin", "scroll", "willEnd", "didEnd"}));

    // Past the end it settles back at the limit.
    log->events.clear();
    // From 300, a move of 5000 goes far beyond the end. The last event is "stopped", so the call
    // returns only after the view has come to rest, and the offset can be checked at once.
    EXPECT_TRUE(driver.scrollBy(scroll, 0, 5000).ok());
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    EXPECT_EQ(log->events.back(), "stopped");

    scroll->setScrollEnabled(false);
    // A move of -100 would be within range, so scrolling being switched off is the only reason to
    // refuse.
    EXPECT_EQ(driver.scrollBy(scroll, 0, -100).status, DriveStatus::Disabled);
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
}

TEST_F(Drivers, GesturesReachTheirRecognisers) {
    auto pad = std::make_shared<View>(Rect{20, 100, 280, 280});
    root->addSubview(pad);
    std::vector<std::string> seen;
    auto doubleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { seen.push_back("double"); });
    doubleTap->setNumberOfTapsRequired(2);
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        // The handler also runs for later states of the same press. Counting only Began gives one
        // entry per press.
        if (g.state() == GestureRecognizerState::Began) seen.push_back("press");
    });
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { seen.push_back("swipe"); });
    swipe->setDirection(SwipeDirection::Left);
    // Starts at 1, the scale of no pinch, so the check for 2 fails if the handler does not run.
    Float scale = 1;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
    });
    // All four recognisers share one view, so the exact list below also shows that a gesture does
    // not set off one of the others.
    for (auto r : std::vector<std::shared_ptr<GestureRecognizer>>{doubleTap, press, swipe, pinch})
        pad->addGestureRecognizer(r);

    EXPECT_TRUE(driver.tapGesture(pad, 2).ok());
    EXPECT_TRUE(driver.longPress(pad).ok());
    EXPECT_TRUE(driver.swipe(pad, SwipeDirection::Left).ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"double", "press", "swipe"}));
    EXPECT_TRUE(driver.pinch(pad, 2).ok());
    // The scale is worked out from finger positions, so it is compared with a tolerance.
    EXPECT_NEAR(scale, 2, 0.05);

    auto panned = std::make_shared<View>(Rect{20, 400, 280, 100});
    Point translation;
    panned->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        // The handler overwrites the value on each call, so what remains is the total movement at
        // the last one.
        translation = static_cast<PanGestureRecognizer&>(g).translationInView(nullptr);
    }));
    root->addSubview(panned);
    EXPECT_TRUE(driver.pan(panned, {60, 0}).ok());
    EXPECT_NEAR(translation.x, 60, 0.5);
    EXPECT_EQ(driver.pinch(pad, -1).status, DriveStatus::InvalidArgument);
}

TEST_F(Drivers, AlertButtonsArePressedByTitleOrIndex) {
    // No alert is up yet, which counts as not found.
    EXPECT_EQ(driver.pressAlertButton("OK").status, DriveStatus::NotFound);
    std::vector<int> clicks;
    // Indexes start with the cancel button: "Cancel" is 0 and "Delete" is 1, so 7 is out of range.
    auto alert = AlertView::create("Delete?", "It cannot be undone.", {}, "Cancel", {"Delete"});
    alert->setClickHandler([&](AlertView&, int index) { clicks.push_back(index); });
    alert->show();

    EXPECT_EQ(driver.pressAlertButton(7).status, DriveStatus::InvalidArgument);
    DriveResult missing = driver.pressAlertButton("Keep");
    EXPECT_EQ(missing.status, DriveStatus::NotFound);
    // The detail quotes the titles that are there, so a failed test shows what could have been
    // pressed.
    EXPECT_NE(missing.detail.find("\"Delete\""), std::string::npos);
    EXPECT_TRUE(driver.pressAlertButton("Delete").ok());
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    // Pressing a button also takes the alert down, so no dialog is in front afterwards.
    EXPECT_FALSE(Driver::frontDialog());

    // The same alert is shown again with its handler still set, so the second click is added to
    // the list.
    alert->show();
    EXPECT_TRUE(driver.pressAlertButton(0).ok());
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

TEST_F(Drivers, PickerWheelsTellTheDelegate) {
    struct Source : PickerViewDataSource, PickerViewDelegate {
        // Pairs are stored as row, then component, the order in which both the delegate call and
        // pick() take them.
        std::vector<std::pair<int, int>> picked;
        int numberOfComponentsInPickerView(PickerView&) override { return 2; }
        int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 5; }
        void pickerViewDidSelectRow(PickerView&, int row, int component) override { picked.emplace_back(row, component); }
    };
    auto picker = std::make_shared<PickerView>(Rect{0, 300, 320, 216});
    auto source = std::make_shared<Source>();
    picker->setDataSource(source);
    picker->setDelegate(source);
    root->addSubview(picker);

    EXPECT_TRUE(driver.pick(picker, 3, 1).ok());
    EXPECT_EQ(source->picked, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(picker->selectedRowInComponent(1), 3);
    // Rows run from 0 to 4 and components from 0 to 1. Each call breaks one limit while the other
    // value is valid.
    EXPECT_EQ(driver.pick(picker, 5, 0).status, DriveStatus::InvalidArgument);
    EXPECT_EQ(driver.pick(picker, 0, 2).status, DriveStatus::InvalidArgument);
    // The delegate still has only the first pick, so bad arguments are turned away before the
    // wheel moves.
    EXPECT_EQ(source->picked.size(), 1u);
}

TEST_F(Drivers, BackPressesTheBackButtonUntilTheRoot) {
    auto first = std::make_shared<ViewController>();
    first->setTitle("First");
    auto nav = std::make_shared<NavigationController>(first);
    root->removeFromSuperview();  // it would lie over the controller's view
    window->setRootViewController(nav);
    auto second = std::make_shared<ViewController>();
    second->setTitle("Second");
    // Pushed without animation, so the new top controller can be checked straight away.
    nav->pushViewController(second, false);
    EXPECT_EQ(Driver::topViewController(), second);
    EXPECT_EQ(Driver::visibleNavigationController(), nav);

    EXPECT_TRUE(driver.back().ok());
    EXPECT_EQ(nav->topViewController(), first);
    // Only the root controller is left, so there is nowhere to go back to and the stack stays as
    // it is.
    EXPECT_EQ(driver.back().status, DriveStatus::NotFound);

    // The back button follows the bar: hidden with it, a pop stands in.
    nav->pushViewController(second, false);
    nav->setNavigationBarHidden(true);
    // With the bar hidden there is no button to press, yet the result must be the same: the second
    // controller leaves and the first is on top.
    EXPECT_TRUE(driver.back().ok());
    EXPECT_EQ(nav->topViewController(), first);
}
