#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/contacts/message_composer.h"
#include "platform/contacts/people_picker.h"

namespace ui {
class ViewController;
}

// The phone's address book and the platform's text-message and people-picker
// sheets: adding a person, looking a number up, reading everybody grouped by
// the initial of the first name (the pinyin initial of a Chinese one), the
// "sms:" link, a compose sheet with recipients and text, and picking one
// person. Each operation opens the book itself; when access was never
// decided it asks first and waits for the answer, which the platform gives
// on a thread of its own (never on the waiting one). Main thread.
class KQ_AddressBook : public platform::MessageComposerDelegate,
                       public platform::PeoplePickerDelegate,
                       public std::enable_shared_from_this<KQ_AddressBook> {
public:
    // One person as getPersonInfo reads it: a single blank for a missing
    // name or number.
    struct PersonInfo {
        std::string first;
        std::string last;
        std::string telphone;  // the first number
        bool operator==(const PersonInfo&) const = default;
    };
    // A picked person: a single blank for a missing name; all numbers in
    // the record's order.
    struct PickedPerson {
        std::string firstName;
        std::string lastName;
        std::vector<std::string> phones;
        bool operator==(const PickedPerson&) const = default;
    };
    using MessageBlock = std::function<void(int result)>;
    using PhoneBlock = std::function<void(bool picked, const std::optional<PickedPerson>& person)>;

    static std::shared_ptr<KQ_AddressBook> shareControl();
    KQ_AddressBook();
    ~KQ_AddressBook() override;

    // Adds a person with the name as first name and the number under the
    // label; true only when adding and saving both succeeded.
    bool addContactName(const std::string& name, const std::string& phoneNum, const std::string& label);
    // 0 no address book; 1 somebody has exactly this number; 2 nobody has.
    int existPhone(const std::string& phone);
    // Everybody with a first name, or with no name at all, grouped by key;
    // refills dataArray() and dataArrayDic().
    std::map<std::string, std::vector<PersonInfo>> getPersonInfo();
    // dataArray() in ascending order.
    std::vector<std::string> sortMethod() const;
    // The text in lower case under the current locale (despite the name).
    static std::string upperStr(const std::string& text);
    // Opens "sms:" with the number when it is a plain dial-pad number.
    static void sendMessage(const std::string& phone);

    // Shows the compose sheet at once (nothing, and no call of the block,
    // when the device cannot send texts).
    static std::shared_ptr<KQ_AddressBook> initWithTarget(std::shared_ptr<ui::ViewController> target,
                                                          std::vector<std::string> messageNameArray,
                                                          std::string message, MessageBlock block);
    void showViewMessageNameArray(const std::vector<std::string>& recipients, const std::string& message);
    // Shows the people picker at once.
    static std::shared_ptr<KQ_AddressBook> initWithTarget(std::shared_ptr<ui::ViewController> target, PhoneBlock block);

    const std::vector<std::string>& dataArray() const { return dataArray_; }
    const std::vector<PersonInfo>& dataArrayDic() const { return dataArrayDic_; }
    const std::shared_ptr<ui::ViewController>& target() const { return target_; }

    void messageComposerDidFinish(platform::MessageComposer& composer, platform::MessageComposeResult result) override;
    bool peoplePickerDidSelectPerson(platform::PeoplePicker& picker, const platform::Person& person) override;
    bool peoplePickerDidSelectPhone(platform::PeoplePicker& picker, const platform::Person& person,
                                    size_t phoneIndex) override;
    void peoplePickerDidCancel(platform::PeoplePicker& picker) override;

private:
    std::vector<std::string> dataArray_;
    std::vector<PersonInfo> dataArrayDic_;
    std::shared_ptr<ui::ViewController> target_;
    MessageBlock messageBlock_;
    PhoneBlock phoneBlock_;
    std::shared_ptr<platform::MessageComposer> composer_;
    std::shared_ptr<platform::PeoplePicker> picker_;
};
