/*
 * Tests the ListSearch helpers that build a search bar and its results display, handle the start
 * and end of editing, and put realtime matches into the display. The fixture hangs the bar in a
 * real screen and window so that the test driver can type into it. Matches arrive after the call
 * returns, so the tests pump the run loop until the rows change.
 */
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "tests/app/contacts/lists/lists_fixture.h"

namespace {

class ListSearchBarOwner : public ui::SearchBarDelegate {
public:
    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override { typed = text; }
    std::string typed;
};

// An element that is not a string yields no key, which keeps it out of the matches.
std::optional<std::string> listSearchKey(const std::any& element) {
    if (const auto* name = std::any_cast<std::string>(&element)) return *name;
    return std::nullopt;
}

class ListSearchTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        // The bar is put into the screen's view before the display is made over the bar and
        // screen. The owner is a fixture member created before SetUp, so it stays alive for the
        // bar's callbacks.
        bar = ListSearch::makeSearchBar(300, 44, owner, ui::Color::rgb(1, 2, 3));
        screen->view()->addSubview(bar);
        display = ListSearch::makeSearchDisplay(bar, screen);
    }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        // Rows of another type are skipped, so a name missing from the result can also mean a row
        // that holds no string.
        for (const auto& row : display->resultsSource())
            if (const auto* name = std::any_cast<std::string>(&row)) names.push_back(*name);
        return names;
    }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ListSearchBarOwner> owner = std::make_shared<ListSearchBarOwner>();
    std::shared_ptr<ui::SearchBar> bar;
    std::shared_ptr<KQ_SearchDisplayController> display;
};

TEST_F(ListSearchTest, BarAndDisplayAreSetUpAndTheEditingStepsShowAndClearTheBar) {
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 300, 44));
    EXPECT_EQ(bar->placeholder(), std::optional<std::string>("搜索"));
    EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb(1, 2, 3));
    ASSERT_TRUE(driver.type(bar, "ab"));
    EXPECT_EQ(owner->typed, "ab");
    EXPECT_EQ(display->searchResultsTableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(display->searchResultsTitle(), std::optional<std::string>("搜索结果"));

    // Beginning to edit allows the edit and shows the cancel button. Cancelling empties the text
    // typed above, hides the button and gives up first responder.
    EXPECT_TRUE(ListSearch::beginEditing(*bar));
    EXPECT_TRUE(bar->showsCancelButton());
    ListSearch::cancel(*bar);
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(bar->isFirstResponder());
}

TEST_F(ListSearchTest, MatchesReplaceTheShownRowsOnlyWhileTheDisplayIsThere) {
    const auto source = RealtimeSearchUtil::sourceOf(std::vector<std::string>{"Hikers", "chess", "hike club"});
    // The leftover row must vanish, which shows that matches replace the rows and are not
    // appended.
    display->resultsSource() = {std::any(std::string("stale"))};
    display->setActive(true);
    // "HIK" is found in "Hikers" and "hike club" whatever the case, but not in "chess". The
    // display is passed as a function, so it can be looked up when the answer is ready.
    ListSearch::showRealtimeMatches(source, "HIK", listSearchKey, [this] { return display; });
    ASSERT_TRUE(runUntil([&] { return shownNames() == std::vector<std::string>{"Hikers", "hike club"}; }));
    EXPECT_EQ(display->searchResultsTableView()->numberOfRowsInSection(0), 2);

    // Once the owner is gone the matches land nowhere and nothing breaks.
    bool asked = false;
    // The text "chess" would match a row, so unchanged names show that the answer was dropped. The
    // lambda holds asked by reference; waiting for it below keeps the variable alive until the
    // call has happened.
    ListSearch::showRealtimeMatches(source, "chess", listSearchKey,
                                    [&asked]() -> std::shared_ptr<KQ_SearchDisplayController> {
                                        asked = true;
                                        return nullptr;
                                    });
    ASSERT_TRUE(runUntil([&] { return asked; }));
    // Lets any work queued after the lookup run, so a late change to the rows would still be
    // caught.
    runUntilIdle();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Hikers", "hike club"}));
}

}  // namespace
