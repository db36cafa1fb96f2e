/*
 * Checks a phone field that groups digits three, four, four as the user edits, and a country-code
 * picker whose choice goes to its delegate. The field is tested through keys, pastes and
 * deletions, then through its two static helpers, which are called in a fixed order: strip the
 * non-digits, then insert the blanks, both correcting one shared cursor. In the picker tests the
 * fixture is the delegate and gathers the chosen entries. The last test hands a choice straight to
 * the registration screen, which shows it and keeps it as its record.
 */
#include "app/account/phone/mobile_phone_format_text_field.h"

#include <gtest/gtest.h>

#include "app/account/phone/kq_sections_view_controller.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/account/account_fixture.h"

namespace {

class PhoneFieldTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        auto screen = std::make_shared<ui::ViewController>();
        // The field goes into a screen in the window so that the driver can tap it and type into
        // it.
        window->setRootViewController(screen);
        field = MobilePhoneFormatTextField::create(ui::Rect(20, 100, 280, 44));
        screen->view()->addSubview(field);
        runUntilIdle();
    }
    std::shared_ptr<MobilePhoneFormatTextField> field;
};

TEST_F(PhoneFieldTest, KeysAndPastesAreGroupedThreeFourFour) {
    enum class Action { Type, Paste, Delete };
    struct Case {
        const char* name;
        const char* before;                 // typed first, key by key
        std::optional<std::size_t> cursor;  // then the cursor moved here
        Action action;
        const char* input;
        const char* text;
        std::size_t cursorAfter;
    };
    // Cursor positions count the blanks. Typing "5" at 2 in "138 0013" gives the digits 13580013,
    // shown as "135 8001 3", with the cursor at 3, before the blank. Typed at 3 it becomes the
    // fourth digit, so the blank comes before it and the cursor lands on 5. A pasted prefix gets
    // no special treatment: "+86 138 0013 8000" has thirteen digits, and the first eleven give
    // "861 3800 1380".
    const Case cases[] = {
        {"three digits, no blank yet", "", {}, Action::Type, "138", "138", 3},
        {"the fourth digit brings the blank", "138", {}, Action::Type, "0", "138 0", 5},
        {"eleven digits", "", {}, Action::Type, "13800138000", "138 0013 8000", 13},
        {"a twelfth key is dropped", "13800138000", {}, Action::Type, "9", "138 0013 8000", 13},
        {"letters and signs vanish", "", {}, Action::Type, "13a8-b0", "138 0", 5},
        {"a digit between two others", "1380013", std::size_t{2}, Action::Type, "5", "135 8001 3", 3},
        {"a digit before a blank", "1380013", std::size_t{3}, Action::Type, "5", "138 5001 3", 5},
        {"deleting the fourth digit leaves no blank", "1380", {}, Action::Delete, "", "138", 3},
        {"deleting inside keeps the cursor", "1380013", std::size_t{6}, Action::Delete, "", "138 013", 5},
        {"a grouped paste", "", {}, Action::Paste, "138 0013 8000", "138 0013 8000", 13},
        {"twelve digits pasted keep the first eleven", "", {}, Action::Paste, "138001380001", "138 0013 8000", 13},
        {"a paste with a country prefix", "", {}, Action::Paste, "+86 138 0013 8000", "861 3800 1380", 13},
        {"a paste into a half-full field", "138", {}, Action::Paste, "00138000", "138 0013 8000", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("");
        // Typing gives the field the focus. With nothing to type first, a tap does it, so that the
        // action below has a field to work on.
        if (*c.before) {
            ASSERT_TRUE(driver.type(field, c.before).ok());
        } else {
            ASSERT_TRUE(driver.tap(field).ok());
        }
        // Set after the first typing, because that typing leaves the cursor at the end.
        if (c.cursor) field->setSelectedRange(ui::Range(*c.cursor, 0));
        switch (c.action) {
            // A key the field drops again counts as refused: the text is
            // what matters.
            case Action::Type: driver.type(field, c.input); break;
            case Action::Paste: ASSERT_TRUE(driver.paste(field, c.input).ok()); break;
            case Action::Delete: ASSERT_TRUE(driver.deleteBackward(field).ok()); break;
        }
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->selectedRange(), ui::Range(c.cursorAfter, 0));
    }
}

// Both helpers take the cursor by reference. For "138 0" with the cursor at 4, stripping removes
// one blank before it and gives 3; inserting puts the blank back at 3, not before the cursor, so
// it stays 3. For "13800" with the cursor at 5 the new blank lies before it and moves it to 6.
TEST_F(PhoneFieldTest, TheHelpersMoveTheCursorOverWhatTheyRemoveAndInsert) {
    struct Case {
        const char* text;
        std::size_t cursor;
        const char* digits;
        std::size_t digitsCursor;
        const char* grouped;
        std::size_t groupedCursor;
    };
    const Case cases[] = {
        {"138 0013 8000", 13, "13800138000", 11, "138 0013 8000", 13},
        {"1 3 8", 3, "138", 2, "138", 2},
        {"138 0", 4, "1380", 3, "138 0", 3},
        {"13800", 5, "13800", 5, "138 00", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t cursor = c.cursor;
        const std::string digits = MobilePhoneFormatTextField::removeNonDigits(c.text, cursor);
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(cursor, c.digitsCursor);
        // Works on bare digits, so it has to follow the stripping and take the cursor that step
        // corrected.
        const std::string grouped = MobilePhoneFormatTextField::insertSpacesEveryFourDigitsIntoString(digits, cursor);
        EXPECT_EQ(grouped, c.grouped);
        EXPECT_EQ(cursor, c.groupedCursor);
    }
}

// --- The country-code picker ----------------------------------------------------------

class PickerTest : public AccountTest, public KQ_SectionsViewControllerDelegate {
protected:
    // Keeps a copy of each choice, so a test can also see that there was exactly one.
    void setSecondData(const RigsterModel& model) override { chosen.push_back(model); }

    void open() {
        // The test framework owns the fixture, so this shared pointer has an empty deleter; an
        // ordinary one would delete the fixture a second time.
        auto self = std::shared_ptr<KQ_SectionsViewControllerDelegate>(this, [](auto*) {});
        opener = show(std::make_shared<ui::ViewController>());
        picker = std::make_shared<KQ_SectionsViewController>();
        // Held in a member so that the handle lives on after this function returns.
        delegateHandle = self;
        picker->setDelegate(delegateHandle);
        // Set because the picker is presented, not pushed; after a choice the opener must have no
        // presented screen left.
        picker->setIsPresent(true);
        opener->presentViewController(picker, false);
        advance(1);
    }
    // The entries the table shows, section by section.
    std::vector<std::string> shownEntries() {
        // Asks the picker for its cells directly, so rows scrolled out of sight are included. Name
        // and detail text are joined again into the form of the raw entries, such as "中国+86".
        std::vector<std::string> shown;
        auto table = picker->table();
        for (int s = 0; s < picker->numberOfSectionsInTableView(*table); ++s)
            for (int r = 0; r < picker->tableViewNumberOfRowsInSection(*table, s); ++r) {
                auto cell = picker->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(r, s));
                shown.push_back(cell->textLabel()->text() + cell->detailTextLabel()->text());
            }
        return shown;
    }

    std::shared_ptr<ui::ViewController> opener;
    std::shared_ptr<KQ_SectionsViewController> picker;
    std::shared_ptr<KQ_SectionsViewControllerDelegate> delegateHandle;
    std::vector<RigsterModel> chosen;
};

TEST_F(PickerTest, TheListIsIndexedAndSearchingForACodeKeepsEveryEntryHoldingIt) {
    open();
    ASSERT_FALSE(picker->allNames().empty());
    ASSERT_GE(picker->keys().size(), 2u);
    EXPECT_EQ(picker->keys().front(), KQ_SectionsViewController::kIndexSearch);
    // The first key is the search mark, not a letter, so the order is checked from the second key
    // on. For the same reason there is one key more than there are groups of names.
    EXPECT_TRUE(std::is_sorted(picker->keys().begin() + 1, picker->keys().end()));
    EXPECT_EQ(picker->sectionIndexTitlesForTableView(*picker->table()), picker->keys());

    auto typed = driver.type(picker->search(), "86");
    ASSERT_TRUE(typed.ok()) << typed.description();
    EXPECT_EQ(picker->search()->text(), "86");
    EXPECT_TRUE(picker->isSearching());
    EXPECT_TRUE(picker->sectionIndexTitlesForTableView(*picker->table()).empty());
    const auto shown = shownEntries();
    ASSERT_FALSE(shown.empty());
    for (const auto& entry : shown) EXPECT_NE(entry.find("86"), std::string::npos) << entry;
    // Counts the matches in the full list independently. The loop above would also pass if the
    // filter had lost some entries; equal counts rule that out.
    std::size_t expected = 0;
    for (const auto& [key, entries] : picker->allNames())
        for (const auto& entry : entries) expected += entry.find("86") != std::string::npos;
    EXPECT_EQ(shown.size(), expected);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "中国+86"), shown.end());

    // Cancelling brings every section back.
    picker->searchBarCancelButtonClicked(*picker->search());
    // Ending the search must also restore the index keys, not just clear the flag.
    EXPECT_FALSE(picker->isSearching());
    EXPECT_EQ(picker->keys().size(), picker->allNames().size() + 1);
}

TEST_F(PickerTest, ChoosingAFilteredRowReturnsThatEntry) {
    open();
    ASSERT_TRUE(driver.type(picker->search(), "香港").ok());
    // The filter leaves one entry, so row 0 now stands for it and not for the first row of the
    // full list. A picker that looked the row up in the unfiltered list would return another
    // place.
    ASSERT_EQ(shownEntries(), std::vector<std::string>{"中国香港特别行政区+852"});
    ASSERT_TRUE(driver.selectRow(picker->table(), ui::IndexPath{0, 0}).ok());
    advance(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].countryName, "中国香港特别行政区");
    // The cell shows "+852", but the code is handed over without its plus sign.
    EXPECT_EQ(chosen[0].areaCode, "852");
    EXPECT_FALSE(opener->presentedViewController());
    EXPECT_EQ(picker->search()->text(), "");
}

TEST_F(PickerTest, EntriesSplitAtTheFirstPlusAndMatchLatinLettersInAnyCase) {
    struct Split {
        const char* entry;
        const char* name;
        const char* code;
    };
    // The first plus ends the name, and later ones are dropped from the code, so "+1+264" becomes
    // "1264". Without a plus the whole entry is the name and the code is empty.
    const Split splits[] = {
        {"中国+86", "中国", "86"},
        {"Anguilla+1+264", "Anguilla", "1264"},
        {"No code", "No code", ""},
    };
    for (const auto& s : splits) {
        SCOPED_TRACE(s.entry);
        const auto [name, code] = KQ_SectionsViewController::splitEntry(s.entry);
        EXPECT_EQ(name, s.name);
        EXPECT_EQ(code, s.code);
    }
    struct Match {
        const char* entry;
        const char* term;
        bool matches;
    };
    // A term may match in the name or the code and at any position, so "264" finds "+1264". Latin
    // letters match in either case.
    const Match matches[] = {
        {"Anguilla+1264", "anguilla", true},
        {"Anguilla+1264", "ANG", true},
        {"Anguilla+1264", "264", true},
        {"中国+86", "中", true},
        {"中国+86", "87", false},
    };
    for (const auto& m : matches) {
        SCOPED_TRACE(std::string(m.entry) + " / " + m.term);
        EXPECT_EQ(KQ_SectionsViewController::entryMatches(m.entry, m.term), m.matches);
    }
}

TEST_F(PickerTest, RegistrationTakesTheChoiceAsItsRecord) {
    auto step = show(std::make_shared<KQ_RegisterViewController>());
    EXPECT_EQ(step->country()->areaCode, "86");
    EXPECT_EQ(step->country()->countryName, "中国");
    // The box adds the plus for display; the record keeps the bare digits.
    EXPECT_EQ(step->codeInputbox()->text(), "+86");
    step->showSectionsPicker();
    advance(1);
    auto shown = std::dynamic_pointer_cast<KQ_SectionsViewController>(step->presentedViewController());
    ASSERT_TRUE(shown);
    RigsterModel model;
    model.countryName = "新加坡";
    model.areaCode = "65";
    // Calls the delegate method directly with a made-up choice, so the result does not depend on
    // the picker's list.
    step->setSecondData(model);
    EXPECT_EQ(step->codeInputbox()->text(), "+65");
    EXPECT_EQ(step->areaInputbox()->text(), "新加坡");
    EXPECT_EQ(step->country()->areaCode, "65");
}

}  // namespace
