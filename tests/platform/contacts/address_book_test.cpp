/*
 * Reads, extends and saves an address book kept as a JSON file in the sandbox home, under a
 * scripted access permission. Opening a book and reading its people both depend on that
 * permission, so most tests set it before creating one. Added people live in the book until save
 * writes them, and a second book made from the file shows what was really stored. Record ids
 * missing from the file are given out on reading and must stay stable through a save.
 */
#include "platform/contacts/address_book.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/contacts/phone_contacts.h"
#include "platform/store/atomic_file.h"
#include "tests/support/sandbox_home.h"

using platform::AddressBook;
using platform::AddressBookAccess;
using platform::AddressBookAuthorization;
using platform::Person;

namespace {

constexpr const char* kPeopleFile = "Library/AddressBook/people.json";

// One person with an id and two numbers, one with a number lacking its label, one with a last name
// only, and an organisation with a display name. The missing ids and labels are there to be filled
// in on reading.
constexpr const char* kPeople = R"({"people": [
  {"recordId": 7, "firstName": "伟", "lastName": "张",
   "phones": [{"label": "mobile", "number": "138 0013-8000"}, {"label": "home", "number": "+86 10 1234"}]},
  {"firstName": "Bob", "phones": [{"number": "555"}]},
  {"lastName": "Only"},
  {"organization": "City Hall", "displayName": "市政府"}
]})";

class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Access is process-wide, so without this a permission decided in one test would hold in
        // the next.
        AddressBookAccess::reset();
        platform::PhoneContacts::reset();
    }
    void TearDown() override { AddressBookAccess::reset(); }
    SandboxHome home;
};

TEST_F(AddressBookTest, ReadsThePeopleFileWithLabelsAndRecordIds) {
    ASSERT_TRUE(home.write(kPeopleFile, kPeople));
    AddressBookAccess::setStatus(AddressBookAuthorization::Authorized);
    auto book = AddressBook::create();
    ASSERT_TRUE(book);
    const auto people = book->people();
    EXPECT_EQ(book->lastError(), "");
    ASSERT_EQ(people.size(), 4u);
    EXPECT_EQ(people[0].recordId, 7);
    EXPECT_EQ(people[0].firstName, "伟");
    EXPECT_EQ(people[0].lastName, "张");
    ASSERT_EQ(people[0].phones.size(), 2u);
    EXPECT_EQ(people[0].phones[0].label, "mobile");
    EXPECT_EQ(people[0].phones[0].number, "138 0013-8000") << "numbers are kept as stored";
    EXPECT_EQ(people[0].phones[1].label, "home");
    EXPECT_EQ(people[1].phones[0].label, "mobile") << "the default label";
    EXPECT_FALSE(people[2].firstName);
    EXPECT_EQ(people[2].lastName, "Only");
    // Entries without an id get fresh ones after the highest given.
    EXPECT_EQ(people[1].recordId, 8);
    EXPECT_EQ(people[2].recordId, 9);
    // The given display name wins over the organisation.
    EXPECT_EQ(people[3].compositeName(), "市政府");
    EXPECT_EQ(people[1].compositeName(), "Bob");

    const auto contacts = platform::PhoneContacts::readContacts();
    ASSERT_EQ(contacts.size(), 4u);
    // The contact list carries the id as text.
    EXPECT_EQ(contacts[0].recordId, "7");
    // First name, a space, then last name, even for a Chinese name.
    EXPECT_EQ(contacts[0].name, "伟 张");
    EXPECT_EQ(contacts[0].primaryNumber, "13800138000");
    // Spaces and hyphens are removed but a leading plus stays: "+86 10 1234" becomes "+86101234".
    // The book itself keeps the stored form.
    EXPECT_EQ(contacts[0].allNumbers, (std::vector<std::string>{"13800138000", "+86101234"}));
    // Someone without numbers is still listed, with an empty primary number.
    EXPECT_EQ(contacts[3].primaryNumber, "");
}

TEST_F(AddressBookTest, WithoutAccessThereIsNoBookOrNoPeople) {
    ASSERT_TRUE(home.write(kPeopleFile, kPeople));
    // An undecided user still gets a book, unlike one who has refused; the book just shows no
    // people.
    auto undecided = AddressBook::create();
    ASSERT_TRUE(undecided);
    EXPECT_TRUE(undecided->people().empty()) << "nothing is readable before the user answered";
    AddressBookAccess::setStatus(AddressBookAuthorization::Denied);
    std::string error;
    EXPECT_FALSE(AddressBook::create(&error));
    EXPECT_FALSE(error.empty());
    // The permission is checked on reading too, so a book opened before the refusal gives nothing
    // either.
    EXPECT_TRUE(undecided->people().empty());
    EXPECT_TRUE(platform::PhoneContacts::readContacts().empty());
}

TEST_F(AddressBookTest, AMalformedFileGivesAnEmptyBookAndAReason) {
    AddressBookAccess::setStatus(AddressBookAuthorization::Authorized);
    // An unfinished text, a list at the top level, people that are not a list, and bytes that are
    // not valid UTF-8.
    const char* broken[] = {"{\"people\": [", "[]", "{\"people\": {}}", "\xff\xfe"};
    for (const char* text : broken) {
        ASSERT_TRUE(home.write(kPeopleFile, text));
        auto book = AddressBook::create();
        ASSERT_TRUE(book);
        EXPECT_TRUE(book->people().empty()) << text;
        // An empty result alone could mean an empty address book; the error text tells the two
        // apart.
        EXPECT_FALSE(book->lastError().empty()) << text;
    }
    // One bad entry costs only itself.
    ASSERT_TRUE(home.write(kPeopleFile, R"({"people": [{"firstName": 5}, {"firstName": "Ann"},
        {"firstName": "Cy", "phones": [{"label": "mobile"}]}, "x"]})"));
    auto book = AddressBook::create();
    const auto people = book->people();
    // Ann alone is left: entry 0 has a number for a name, entry 2 a phone without its number, and
    // entry 3 is no object. Entries are counted from 0 in the message, and one message can name
    // several.
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].firstName, "Ann");
    EXPECT_NE(book->lastError().find("entry 0"), std::string::npos);
    EXPECT_NE(book->lastError().find("entry 3"), std::string::npos);
}

TEST_F(AddressBookTest, TheAccessAnswerArrivesOffTheCallersThreadAndDecidesOnce) {
    EXPECT_EQ(AddressBookAccess::status(), AddressBookAuthorization::NotDetermined);
    // The callback holds this by reference and runs on another thread, so the test must not leave
    // before the answer has come.
    std::promise<std::pair<bool, std::thread::id>> answer;
    AddressBookAccess::request([&](bool granted) { answer.set_value({granted, std::this_thread::get_id()}); });
    // The caller may block until the answer comes, as the address-book reader does.
    auto future = answer.get_future();
    // The limit turns a lost answer into a failure instead of a hang. No main loop runs in this
    // test, so an answer posted there would never arrive.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto [granted, thread] = future.get();
    EXPECT_TRUE(granted);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(AddressBookAccess::status(), AddressBookAuthorization::Authorized);

    // A decided user is not asked again: a later refusal script changes nothing.
    AddressBookAccess::setAnswer(false);
    std::promise<bool> second;
    AddressBookAccess::request([&](bool g) { second.set_value(g); });
    // Still granted, although the scripted answer is now a refusal.
    EXPECT_TRUE(second.get_future().get());

    // Back to undecided, so that the next request consults the scripted answer.
    AddressBookAccess::reset();
    AddressBookAccess::setAnswer(false);
    std::promise<bool> refused;
    AddressBookAccess::request([&](bool g) { refused.set_value(g); });
    EXPECT_FALSE(refused.get_future().get());
    EXPECT_EQ(AddressBookAccess::status(), AddressBookAuthorization::Denied);
}

TEST_F(AddressBookTest, AddedPeopleReachTheFileOnlyWhenSaved) {
    ASSERT_TRUE(home.write(kPeopleFile, kPeople));
    AddressBookAccess::setStatus(AddressBookAuthorization::Authorized);
    auto book = AddressBook::create();
    Person added;
    added.firstName = "新";
    added.phones = {{"mobile", "13900000000"}};
    ASSERT_TRUE(book->addRecord(added));
    EXPECT_EQ(added.recordId, 11) << "after the highest id, 10, given on reading";
    // A fresh book reads the file, which the addition has not reached.
    EXPECT_EQ(AddressBook::create()->people().size(), 4u) << "not saved yet";
    ASSERT_TRUE(book->save());
    const auto people = AddressBook::create()->people();
    ASSERT_EQ(people.size(), 5u);
    EXPECT_EQ(people[4].firstName, "新");
    EXPECT_EQ(people[4].phones[0].number, "13900000000");
    // Bob had no id in the file. The save writes the 8 he was given, so that later readings cannot
    // number him differently.
    EXPECT_EQ(people[1].recordId, 8) << "ids given on reading are kept by the save";

    Person nobody;
    EXPECT_FALSE(book->addRecord(nobody)) << "no name and no number";

    // A damaged file is never overwritten: the person typed it, and the
    // addition stays pending.
    ASSERT_TRUE(home.write(kPeopleFile, "{\"people\": [oops"));
    Person later;
    later.firstName = "Later";
    // Adding works in memory and does not notice that the file has since been damaged.
    ASSERT_TRUE(book->addRecord(later));
    std::string error;
    // The book was read while the file was good, so save has to look at the file again to refuse
    // here.
    EXPECT_FALSE(book->save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(book->hasUnsavedChanges());
    EXPECT_EQ(platform::readFile(home.file(kPeopleFile)), "{\"people\": [oops");
}

// The highest id an int holds is a valid stored id: fresh ids then come from
// the lowest free ones instead of overflowing.
TEST_F(AddressBookTest, FreshIdsAfterTheHighestPossibleIdAreTheLowestFree) {
    // Adding 1 to 2147483647 would overflow an int, which is undefined. With 1 taken as well, the
    // lowest free id is 2.
    ASSERT_TRUE(home.write(kPeopleFile, R"({"people": [
      {"recordId": 2147483647, "firstName": "Max"}, {"recordId": 1, "firstName": "One"}, {"firstName": "New"}]})"));
    AddressBookAccess::setStatus(AddressBookAuthorization::Authorized);
    auto book = AddressBook::create();
    const auto people = book->people();
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0].recordId, 2147483647);
    EXPECT_EQ(people[2].recordId, 2);
    Person added;
    added.firstName = "Added";
    ASSERT_TRUE(book->addRecord(added));
    // The 2 given to the person without an id counts as taken, so the search goes on to 3.
    EXPECT_EQ(added.recordId, 3);
}

}  // namespace
