#pragma once

#include <string>
#include <vector>

#include "app/contacts/address_book/phone_list_requests.h"
#include "platform/contacts/phone_contacts.h"

// One listed contact of the address-book friends, as the cache holds it:
// the contact's own record id, name, number and state. A row acts on its
// own number and marks its own contact, whatever its name holds.
struct AddressBookRow {
    std::string recordID;
    std::string name;
    std::string phone;
    std::string state;
    bool operator==(const AddressBookRow&) const = default;
};

// What a row's button does, by the row's state: "2" a resident who is not
// a friend yet, "3" a friend, anything else (state "1", or a type the
// server made up) a contact to invite.
enum class AddressBookAction { Invite, AddFriend, Added };
AddressBookAction addressBookActionFor(const std::string& state);

// The rules of the address-book cache (ChatDBManager's addressBook_Table):
// after the first visit every contact of the phone has a row, and only the
// numbers of rows not marked current (needUpdate other than "2") are sent
// again. Rows are never removed: a contact deleted from the phone keeps its
// row but is no longer listed. Main thread.
namespace AddressBookMatching {

// A contact's row is the one of its record id while that row holds one of
// the contact's numbers. Brings every contact without a row into a cache
// that already holds rows (its primary number, state "1", needUpdate "1";
// an empty cache is seeded by storeMatches), then returns the numbers to
// send joined with ",": the primary number of each contact whose row is
// not current, in contact order (an empty number is left out at the start
// and kept as an empty field later, as the server has always been sent).
std::string requestPhones(const std::vector<platform::PhoneContact>& contacts);

// Seeds an empty cache with every contact of `working` (state "1",
// needUpdate "2"), then matches the reply: for each entry in order, each
// contact of `working` with the entry's phone among its numbers leaves
// `working`, and a named one gets its row with that phone and the entry's
// type (needUpdate "2"). The rows are stored in one batch, seeds first.
void storeMatches(std::vector<platform::PhoneContact>& working, const std::vector<PhoneListRequests::Entry>& entries);

// The cached rows of the contacts the phone holds now (by record id, the
// last row of a record id counting), in cache order.
std::vector<AddressBookRow> listedRows(const std::vector<platform::PhoneContact>& phoneContacts);

// The rows filed into the collation's sections by the index letter of the
// name (its pinyin initial; no letter under "#"), each section in the order
// of its pinyin name, then number, compared without regard to case.
std::vector<std::vector<AddressBookRow>> sections(const std::vector<AddressBookRow>& rows);

// Marks the contact's row to be sent with the next request.
void markForUpdate(const std::string& recordID);

}  // namespace AddressBookMatching
