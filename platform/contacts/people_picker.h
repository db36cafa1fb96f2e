#pragma once

#include <memory>
#include <string>

#include "platform/contacts/address_book.h"

namespace platform {

class PeoplePicker;

// What the picker reports. The two selection calls answer whether the
// picker goes on to show the person's details.
class PeoplePickerDelegate {
public:
    virtual ~PeoplePickerDelegate() = default;
    virtual bool peoplePickerDidSelectPerson(PeoplePicker&, const Person&) { return true; }
    virtual bool peoplePickerDidSelectPhone(PeoplePicker&, const Person&, size_t /*phoneIndex*/) { return true; }
    virtual void peoplePickerDidCancel(PeoplePicker&) {}
};

// The people picker as a service: present() records the request; the user's
// answer comes from a test or the device console through choosePerson(),
// choosePhone() or cancel(), which call the delegate at once on the calling
// thread (the main loop's). Whoever presented it dismisses it. Main loop only.
class PeoplePicker : public std::enable_shared_from_this<PeoplePicker> {
public:
    static std::shared_ptr<PeoplePicker> create();
    // The picker on screen now (the last one presented and not dismissed).
    static std::shared_ptr<PeoplePicker> presented();

    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& title() const { return title_; }
    void setDelegate(std::weak_ptr<PeoplePickerDelegate> delegate) { delegate_ = std::move(delegate); }

    void present();
    void dismiss();
    bool isPresented() const { return presented_; }
    // True after a selection whose delegate let the picker go on.
    bool isShowingDetails() const { return showingDetails_; }

    // Answers; false (nothing reported) when the picker is not on screen or
    // the address book has no such person or phone.
    bool choosePerson(int recordId);
    bool choosePhone(int recordId, size_t phoneIndex);
    bool cancel();

private:
    PeoplePicker() = default;
    std::optional<Person> find(int recordId) const;

    std::string title_;
    std::weak_ptr<PeoplePickerDelegate> delegate_;
    bool presented_ = false;
    bool showingDetails_ = false;
};

}  // namespace platform
