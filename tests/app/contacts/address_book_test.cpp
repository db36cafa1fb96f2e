/*
 * Checks the phone contacts code against a JSON address book written to disk, then text messages,
 * the people picker and the text width of one table cell. A test sets the access status or leaves
 * it undecided, writes the book, then calls KQ_AddressBook and compares groups and return codes.
 * Access status and the presented composer sit behind static calls and so outlive a single test,
 * which is why the fixture resets them on both sides.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/contacts/address_book/kq_address_book.h"
#include "app/contacts/new_friends/add_friend_cell.h"
#include "platform/bundle/localization.h"
#include "platform/contacts/address_book.h"
#include "platform/contacts/message_composer.h"
#include "platform/contacts/people_picker.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "tests/app/common/app_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

class AddressBookReaderTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::AddressBookAccess::reset();
        platform::MessageComposer::reset();
    }
    void TearDown() override {
        platform::AddressBookAccess::reset();
        platform::MessageComposer::reset();
        AppFixture::TearDown();
    }
    void writeBook(const std::string& json) {
        const auto path = platform::AddressBook::filePath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Opening truncates the file, so a second call replaces the earlier book. The temporary
        // stream is closed at the end of the statement, before a reader opens the file.
        std::ofstream(path) << json;
    }

    SandboxHome home;
};

// The entries cover the cases the grouping has to settle: two numbers, a spaced number, no number,
// a digit first, only a last name, only an organization, a lower-case name.
constexpr const char* kReaderBook = R"({"people": [
  {"recordId": 1, "firstName": "张伟", "lastName": "王", "phones": [{"number": "13800138000"}, {"number": "010-1"}]},
  {"recordId": 2, "firstName": "章华", "phones": [{"number": "138 0013 8001"}]},
  {"recordId": 3, "firstName": "Bob", "lastName": "Lee"},
  {"recordId": 4, "firstName": "8号"},
  {"recordId": 5, "lastName": "Only"},
  {"recordId": 6, "organization": "无名"},
  {"recordId": 7, "firstName": "alice", "phones": [{"number": "+86 139"}]}
]})";

TEST_F(AddressBookReaderTest, PeopleAreGroupedByTheInitialOfTheirFirstName) {
    writeBook(kReaderBook);
    auto book = KQ_AddressBook::shareControl();
    auto groups = book->getPersonInfo();  // access never decided: asked, granted
    EXPECT_EQ(platform::AddressBookAccess::status(), platform::AddressBookAuthorization::Authorized);
    // Seven people give five keys in byte order, blank first, then the digit, then letters; both
    // Chinese first names read as zh and share z.
    EXPECT_EQ(book->sortMethod(), (std::vector<std::string>{" ", "8", "a", "b", "z"}));
    ASSERT_EQ(groups["z"].size(), 2u);
    EXPECT_EQ(groups["z"][0], (KQ_AddressBook::PersonInfo{"张伟", "王", "13800138000"}));
    EXPECT_EQ(groups["z"][1].first, "章华");
    EXPECT_EQ(groups["b"][0], (KQ_AddressBook::PersonInfo{"Bob", "Lee", " "}));
    EXPECT_EQ(groups[" "][0], (KQ_AddressBook::PersonInfo{" ", " ", " "}));
    EXPECT_EQ(book->dataArrayDic().size(), 6u);  // the one with only a last name is left out
    EXPECT_EQ(KQ_AddressBook::upperStr("ABC"), "abc");

    // existPhone answers 1 for found, 2 for not found and 0 without access. It also looks beyond a
    // person's first number, but takes its argument as written: the spaced form of the first
    // number gives 2.
    EXPECT_EQ(book->existPhone("13800138000"), 1);
    EXPECT_EQ(book->existPhone("010-1"), 1);
    EXPECT_EQ(book->existPhone("138 0013 8000"), 2);
    EXPECT_TRUE(book->addContactName("新朋友", "13900000000", "mobile"));
    EXPECT_EQ(book->existPhone("13900000000"), 1);

    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Denied);
    EXPECT_EQ(book->existPhone("13800138000"), 0);
    EXPECT_TRUE(book->getPersonInfo().empty());
    EXPECT_TRUE(book->dataArray().empty());
    EXPECT_FALSE(book->addContactName("x", "1", "mobile"));
}

TEST_F(AddressBookReaderTest, ABrokenFileOrBadEntriesReadAsWhatCanBeRead) {
    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Authorized);
    writeBook("{not json");
    auto book = std::make_shared<KQ_AddressBook>();
    EXPECT_TRUE(book->getPersonInfo().empty());
    EXPECT_EQ(book->existPhone("1"), 2);
    // An entry with a number as first name and one that is no object must not cost the valid entry
    // between them.
    writeBook(R"({"people": [{"firstName": 5}, {"firstName": "李"}, "x"]})");
    auto groups = book->getPersonInfo();
    ASSERT_EQ(groups["l"].size(), 1u);
}

TEST_F(AddressBookReaderTest, TextMessagesAndThePeoplePicker) {
    KQ_AddressBook::sendMessage("138 0013 8000");
    KQ_AddressBook::sendMessage("1;rm");
    KQ_AddressBook::sendMessage("sms:1");
    // One URL for three calls: the blanks are taken out of the first number, while the texts with
    // a semicolon or a colon open nothing.
    EXPECT_EQ(ui::Application::shared().openedURLs(), (std::vector<std::string>{"sms:13800138000"}));

    std::vector<int> results;
    auto sheet = KQ_AddressBook::initWithTarget(nullptr, {"13800138000"}, "来用Vimbo", [&](int r) { results.push_back(r); });
    auto composer = platform::MessageComposer::presented();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"13800138000"}));
    EXPECT_EQ(composer->body(), "来用Vimbo");
    ASSERT_TRUE(composer->finish(platform::MessageComposeResult::Sent));
    EXPECT_EQ(results, (std::vector<int>{1}));
    EXPECT_FALSE(composer->isPresented());

    platform::MessageComposer::setCanSendText(false);
    auto none = KQ_AddressBook::initWithTarget(nullptr, {"1"}, "x", [&](int r) { results.push_back(r); });
    EXPECT_EQ(platform::MessageComposer::presented(), nullptr);
    EXPECT_EQ(results.size(), 1u);

    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Authorized);
    writeBook(kReaderBook);
    std::vector<std::string> picks;
    auto chooser = KQ_AddressBook::initWithTarget(nullptr, [&](bool picked, const auto& person) {
        picks.push_back(picked ? person->firstName + "/" + person->lastName + "/" + std::to_string(person->phones.size())
                               : "none");
    });
    auto picker = platform::PeoplePicker::presented();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "手机通讯录");
    // The 1 matches the recordId of the first entry, not a zero-based position, and that person's
    // two numbers give the /2 in the pick.
    ASSERT_TRUE(picker->choosePerson(1));
    EXPECT_FALSE(picker->isShowingDetails());
    EXPECT_FALSE(picker->isPresented());
    picker->present();
    ASSERT_TRUE(picker->choosePhone(2, 0));
    picker->present();
    ASSERT_TRUE(picker->cancel());
    // Only choosing the person as a whole counts as a pick; choosing a single phone number and
    // cancelling both report none.
    EXPECT_EQ(picks, (std::vector<std::string>{"张伟/王/2", "none", "none"}));
}

TEST_F(AddressBookReaderTest, TheAddFriendRowNarrowsItsTextForTheLabel) {
    AddFriendCell cell(ui::TableViewCellStyle::Default, "AddFriendCell");
    cell.setFrame(ui::Rect(0, 0, 320, 60));
    cell.textLabel()->setText("13800138000");
    cell.layoutSubviews();
    EXPECT_EQ(cell.addLabel()->text(), platform::localizedString("add"));
    // 320 wide less 50 for the label and 10 of margin gives x = 260; (60 - 30) / 2 gives y = 15.
    EXPECT_EQ(cell.addLabel()->frame(), ui::Rect(260, 15, 50, 30));
    // A plain cell with the same frame and text is the yardstick. The 70 taken off are the 60 from
    // the label's left edge to the cell's edge plus 10 more.
    BaseTableViewCell plain(ui::TableViewCellStyle::Default, "Cell");
    plain.setFrame(ui::Rect(0, 0, 320, 60));
    plain.textLabel()->setText("13800138000");
    plain.layoutSubviews();
    EXPECT_EQ(cell.textLabel()->frame().width(), plain.textLabel()->frame().width() - 70);
}

}  // namespace
