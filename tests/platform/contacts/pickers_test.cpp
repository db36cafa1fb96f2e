#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/contacts/address_book.h"
#include "platform/contacts/message_composer.h"
#include "platform/contacts/people_picker.h"
#include "tests/support/sandbox_home.h"

using namespace platform;

namespace {

struct PickerLog : PeoplePickerDelegate {
    std::vector<std::string> events;
    bool goOn = false;
    bool peoplePickerDidSelectPerson(PeoplePicker&, const Person& p) override {
        events.push_back("person:" + p.compositeName());
        return goOn;
    }
    bool peoplePickerDidSelectPhone(PeoplePicker&, const Person& p, size_t index) override {
        events.push_back("phone:" + p.phones[index].number);
        return goOn;
    }
    void peoplePickerDidCancel(PeoplePicker&) override { events.push_back("cancel"); }
};

struct ComposerLog : MessageComposerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposerDidFinish(MessageComposer& composer, MessageComposeResult result) override {
        results.push_back(result);
        composer.dismiss();
    }
};

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddressBookAccess::reset();
        AddressBookAccess::setStatus(AddressBookAuthorization::Authorized);
        MessageComposer::reset();
        ASSERT_TRUE(home.write("Library/AddressBook/people.json",
                               R"({"people": [{"recordId": 1, "firstName": "Ann", "lastName": "Lee",
                                  "phones": [{"label": "mobile", "number": "111"}, {"label": "work", "number": "222"}]}]})"));
    }
    void TearDown() override {
        AddressBookAccess::reset();
        MessageComposer::reset();
    }
    SandboxHome home;
};

TEST_F(PickersTest, ThePeoplePickerReportsTheScriptedChoice) {
    auto log = std::make_shared<PickerLog>();
    auto picker = PeoplePicker::create();
    picker->setTitle("手机通讯录");
    picker->setDelegate(log);
    EXPECT_FALSE(picker->choosePerson(1)) << "not on screen yet";
    picker->present();
    ASSERT_EQ(PeoplePicker::presented(), picker);
    EXPECT_EQ(PeoplePicker::presented()->title(), "手机通讯录");

    EXPECT_TRUE(picker->choosePerson(1));
    EXPECT_FALSE(picker->isShowingDetails()) << "the delegate said not to go on";
    EXPECT_TRUE(picker->choosePhone(1, 1));
    EXPECT_FALSE(picker->choosePerson(99));
    EXPECT_FALSE(picker->choosePhone(1, 2));
    log->goOn = true;
    EXPECT_TRUE(picker->choosePerson(1));
    EXPECT_TRUE(picker->isShowingDetails());
    EXPECT_TRUE(picker->cancel());
    EXPECT_EQ(log->events, (std::vector<std::string>{"person:Ann Lee", "phone:222", "person:Ann Lee", "cancel"}));

    picker->dismiss();
    EXPECT_FALSE(PeoplePicker::presented());
    EXPECT_FALSE(picker->cancel());
}

TEST_F(PickersTest, TheComposerShowsOnlyWhenTextsCanBeSentAndEndsOnce) {
    auto log = std::make_shared<ComposerLog>();
    MessageComposer::setCanSendText(false);
    auto blocked = MessageComposer::create();
    blocked->setDelegate(log);
    EXPECT_FALSE(blocked->present());
    EXPECT_FALSE(blocked->finish(MessageComposeResult::Sent));
    EXPECT_TRUE(log->results.empty()) << "a sheet never shown never reports";

    MessageComposer::setCanSendText(true);
    auto composer = MessageComposer::create();
    composer->setRecipients({"13800138000", "13900139000"});
    composer->setBody("来 Vimbo 找我");
    composer->setDelegate(log);
    ASSERT_TRUE(composer->present());
    EXPECT_EQ(MessageComposer::presented(), composer);
    EXPECT_TRUE(composer->finish(MessageComposeResult::Sent));
    EXPECT_FALSE(composer->finish(MessageComposeResult::Failed)) << "one answer per sheet";
    EXPECT_EQ(log->results, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
    EXPECT_FALSE(MessageComposer::presented());
    const auto sent = MessageComposer::sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].recipients, (std::vector<std::string>{"13800138000", "13900139000"}));
    EXPECT_EQ(sent[0].body, "来 Vimbo 找我");

    auto cancelled = MessageComposer::create();
    cancelled->setDelegate(log);
    ASSERT_TRUE(cancelled->present());
    EXPECT_TRUE(cancelled->finish(MessageComposeResult::Cancelled));
    EXPECT_EQ(MessageComposer::sentMessages().size(), 1u) << "only sent messages are kept";
}

}  // namespace
