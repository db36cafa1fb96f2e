/*
 * Reads and extends the phone's address book and runs the text-message and people-picker sheets.
 * The book operations go through openBook, which may block while access is being asked for, and
 * they give up early when no book comes back. getPersonInfo fills the lists that sortMethod and
 * the accessors serve, so it has to run before them. For the sheets, initWithTarget makes a
 * separate object, stores the caller's block in it and presents; a later delegate call hands the
 * outcome to that block and dismisses the sheet.
 */
#include "app/contacts/address_book/kq_address_book.h"

#include <algorithm>
#include <future>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "app/contacts/dial_number.h"
#include "app/contacts/pinyin/pinyin_table.h"
#include "platform/contacts/address_book.h"
#include "platform/log/log.h"
#include "platform/text/utf16.h"
#include "platform/ui/application.h"

namespace {

// The book, after asking for access when that was never decided. The answer
// comes on the platform's own thread, so waiting here cannot hold it up.
std::shared_ptr<platform::AddressBook> openBook() {
    // Only an undecided status leads to a wait. The answer itself is ignored: whether there is a
    // book is decided by create below.
    if (platform::AddressBookAccess::status() == platform::AddressBookAuthorization::NotDetermined) {
        // The callback shares ownership of the promise, so the promise lives until set_value has
        // returned, even if this function wakes up and leaves first.
        auto answered = std::make_shared<std::promise<void>>();
        auto done = answered->get_future();
        platform::AddressBookAccess::request([answered](bool) { answered->set_value(); });
        done.wait();
    }
    std::string error;
    auto book = platform::AddressBook::create(&error);
    if (!book) platform::logInfo("address book not opened: " + error);
    return book;
}

// Missing and empty both become one blank, so the grouping in getPersonInfo has a character to
// look at even for a person without a name.
std::string orBlank(const std::optional<std::string>& text) { return text && !text->empty() ? *text : " "; }

// The first character (code point) of a text.
std::string firstCharacter(const std::string& text) {
    // char32At reads a whole code point, so a character stored as two UTF-16 units is not cut in
    // half.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (unicode.isEmpty()) return {};
    icu::UnicodeString first(unicode.char32At(0));
    std::string out;
    first.toUTF8String(out);
    return out;
}

}  // namespace

std::shared_ptr<KQ_AddressBook> KQ_AddressBook::shareControl() {
    // Created at the first call and shared from then on. The sheets do not use it: initWithTarget
    // makes an object of its own, so one caller's block does not overwrite another's.
    static const auto instance = std::make_shared<KQ_AddressBook>();
    return instance;
}

KQ_AddressBook::KQ_AddressBook() = default;
KQ_AddressBook::~KQ_AddressBook() = default;

bool KQ_AddressBook::addContactName(const std::string& name, const std::string& phoneNum, const std::string& label) {
    auto book = openBook();
    if (!book) return false;
    platform::Person person;
    person.firstName = name;
    person.phones.push_back(platform::LabeledPhone{.label = label, .number = phoneNum});
    // The record has to be in the book before save. A failure at either step returns false, but of
    // these two only the save failure is logged.
    if (!book->addRecord(person)) return false;
    std::string error;
    if (!book->save(&error)) {
        platform::logInfo("address book not saved: " + error);
        return false;
    }
    return true;
}

int KQ_AddressBook::existPhone(const std::string& phone) {
    auto book = openBook();
    if (!book) return 0;
    // The comparison is on the exact text, so a stored "555 0100" is not found by "5550100".
    for (const auto& person : book->people())
        for (const auto& number : person.phones)
            if (number.number == phone) return 1;
    return 2;
}

std::map<std::string, std::vector<KQ_AddressBook::PersonInfo>> KQ_AddressBook::getPersonInfo() {
    // Cleared before the book is opened, so after a failed open both lists are empty instead of
    // holding an earlier read.
    dataArray_.clear();
    dataArrayDic_.clear();
    std::map<std::string, std::vector<PersonInfo>> groups;
    auto book = openBook();
    if (!book) return groups;
    auto people = book->people();
    // An error here does not end the reading: the people who did arrive are still grouped.
    if (!book->lastError().empty()) platform::logInfo("address book read in part: " + book->lastError());
    for (const auto& person : people) {
        const bool hasFirst = person.firstName && !person.firstName->empty();
        const bool hasLast = person.lastName && !person.lastName->empty();
        if (!hasFirst && hasLast) continue;  // only a last name: left out
        // A person with neither name gets here too, with a blank for both. Of several numbers only
        // the first is kept.
        dataArrayDic_.push_back(PersonInfo{.first = platform::sanitizeUtf8(orBlank(person.firstName)),
                                           .last = platform::sanitizeUtf8(orBlank(person.lastName)),
                                           .telphone = person.phones.empty() ? " " : orBlank(person.phones[0].number)});
    }
    for (const auto& info : dataArrayDic_) {
        const char letter = hanziInitialLetter(platform::characterAt(info.first, 0));
        // A letter other than '#' is the key as it stands. For '#' the key is the first character
        // in lower case: if "Éva" gives '#', she lands under "é".
        const std::string key = letter == '#' ? upperStr(firstCharacter(info.first)) : std::string(1, letter);
        groups[key].push_back(info);
    }
    // std::map walks its keys in ascending order, so dataArray_ gets each key once and already
    // sorted.
    for (const auto& [key, people] : groups) dataArray_.push_back(key);
    return groups;
}

std::vector<std::string> KQ_AddressBook::sortMethod() const {
    std::vector<std::string> sorted = dataArray_;
    // Strings compare byte by byte: "A" comes before "a", and both come before a Chinese
    // character.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::string KQ_AddressBook::upperStr(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // The result depends on the locale: a Turkish one turns "I" into a dotless "ı".
    unicode.toLower(icu::Locale::getDefault());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

void KQ_AddressBook::sendMessage(const std::string& phone) {
    // The number may come from anywhere: only a plain dial-pad number makes
    // the address.
    auto number = dialableNumber(phone);
    // A number that is not dialable ends here, with a log line that leaves the number itself out.
    if (!number) {
        platform::logInfo("no text message link: the number is not a plain phone number");
        return;
    }
    ui::Application::shared().openURL("sms:" + *number);
}

std::shared_ptr<KQ_AddressBook> KQ_AddressBook::initWithTarget(std::shared_ptr<ui::ViewController> target,
                                                               std::vector<std::string> messageNameArray,
                                                               std::string message, MessageBlock block) {
    auto book = std::make_shared<KQ_AddressBook>();
    book->target_ = std::move(target);
    book->messageBlock_ = std::move(block);
    // The block is stored before the sheet is shown, because messageComposerDidFinish reads it.
    // The show call also uses shared_from_this, which throws unless a shared_ptr owns the object;
    // make_shared above sees to that.
    book->showViewMessageNameArray(messageNameArray, message);
    return book;
}

void KQ_AddressBook::showViewMessageNameArray(const std::vector<std::string>& recipients, const std::string& message) {
    if (!platform::MessageComposer::canSendText()) return;
    // Kept in a member so that this object still holds the composer after the call; another call
    // replaces it.
    composer_ = platform::MessageComposer::create();
    composer_->setDelegate(std::static_pointer_cast<platform::MessageComposerDelegate>(shared_from_this()));
    composer_->setRecipients(recipients);
    composer_->setBody(message);
    composer_->present();
}

void KQ_AddressBook::messageComposerDidFinish(platform::MessageComposer& composer,
                                              platform::MessageComposeResult result) {
    // The block gets the numeric value of the result and runs before the sheet is dismissed.
    if (messageBlock_) messageBlock_(static_cast<int>(result));
    composer.dismiss();
}

std::shared_ptr<KQ_AddressBook> KQ_AddressBook::initWithTarget(std::shared_ptr<ui::ViewController> target,
                                                               PhoneBlock block) {
    auto book = std::make_shared<KQ_AddressBook>();
    book->target_ = std::move(target);
    book->phoneBlock_ = std::move(block);
    book->picker_ = platform::PeoplePicker::create();
    book->picker_->setTitle("手机通讯录");
    book->picker_->setDelegate(std::static_pointer_cast<platform::PeoplePickerDelegate>(book));
    // Block, title and delegate are in place before the picker appears, so a choice can be
    // reported from the first moment.
    book->picker_->present();
    return book;
}

bool KQ_AddressBook::peoplePickerDidSelectPerson(platform::PeoplePicker& picker, const platform::Person& person) {
    // Names and numbers are copied out of the record, so what the block receives does not depend
    // on the picker, which is dismissed right after.
    PickedPerson picked{.firstName = orBlank(person.firstName), .lastName = orBlank(person.lastName), .phones = {}};
    for (const auto& phone : person.phones) picked.phones.push_back(phone.number);
    if (phoneBlock_) phoneBlock_(true, picked);
    picker.dismiss();
    return false;
}

bool KQ_AddressBook::peoplePickerDidSelectPhone(platform::PeoplePicker& picker, const platform::Person&, size_t) {
    if (phoneBlock_) phoneBlock_(false, std::nullopt);
    picker.dismiss();
    return false;
}

void KQ_AddressBook::peoplePickerDidCancel(platform::PeoplePicker& picker) {
    // A cancel reaches the block as false with no person, just as selecting a single number does.
    if (phoneBlock_) phoneBlock_(false, std::nullopt);
    picker.dismiss();
}
