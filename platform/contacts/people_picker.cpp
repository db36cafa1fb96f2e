/*
 * Turns a choice made by record id into a call on a delegate while the picker is presented. find()
 * opens a new address book for every choice, so the answer reflects the file and the access status
 * at that moment. Neither a choice nor a cancel takes the picker off screen by itself; that needs
 * dismiss().
 */
#include "platform/contacts/people_picker.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::weak_ptr<PeoplePicker> g_presented;

}  // namespace

std::shared_ptr<PeoplePicker> PeoplePicker::create() { return std::shared_ptr<PeoplePicker>(new PeoplePicker()); }

std::shared_ptr<PeoplePicker> PeoplePicker::presented() {
    std::lock_guard lock(g_mutex);
    auto picker = g_presented.lock();
    return picker && picker->presented_ ? picker : nullptr;
}

void PeoplePicker::present() {
    presented_ = true;
    showingDetails_ = false;
    std::lock_guard lock(g_mutex);
    g_presented = weak_from_this();
}

void PeoplePicker::dismiss() {
    presented_ = false;
    showingDetails_ = false;
}

std::optional<Person> PeoplePicker::find(int recordId) const {
    // A new book has no pending additions, so a person added through another book can be chosen
    // only after its save().
    auto book = AddressBook::create();
    return book ? book->person(recordId) : std::nullopt;
}

bool PeoplePicker::choosePerson(int recordId) {
    if (!presented_) return false;
    auto person = find(recordId);
    if (!person) return false;
    auto self = shared_from_this();  // the delegate may drop its reference
    // The delegate's answer decides whether details show; without a live delegate they do, as with
    // the base class's default answer.
    if (auto delegate = delegate_.lock())
        showingDetails_ = delegate->peoplePickerDidSelectPerson(*this, *person);
    else
        showingDetails_ = true;
    return true;
}

bool PeoplePicker::choosePhone(int recordId, size_t phoneIndex) {
    if (!presented_) return false;
    auto person = find(recordId);
    if (!person || phoneIndex >= person->phones.size()) return false;
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        showingDetails_ = delegate->peoplePickerDidSelectPhone(*this, *person, phoneIndex);
    else
        showingDetails_ = true;
    return true;
}

bool PeoplePicker::cancel() {
    if (!presented_) return false;
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->peoplePickerDidCancel(*this);
    return true;
}

}  // namespace platform
