/*
 * Flattens address-book people into plain strings for matching, and keeps the invitations and
 * friend count it is given in process-wide state under one mutex. Reading contacts touches none of
 * that state.
 */
#include "platform/contacts/phone_contacts.h"

#include <mutex>

#include "platform/contacts/address_book.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::vector<ContactInvitation> g_invitations;
int g_recentFriends = 0;

}  // namespace

std::string PhoneContacts::cleanNumber(const std::string& number) {
    std::string out;
    out.reserve(number.size());
    // Only blanks and '-' go: "+1 (555) 01-00" becomes "+1(555)0100", with the plus sign and
    // brackets kept.
    for (char c : number)
        if (c != ' ' && c != '-') out += c;
    return out;
}

std::vector<PhoneContact> PhoneContacts::readContacts() {
    auto book = AddressBook::create();
    if (!book) return {};
    std::vector<PhoneContact> contacts;
    for (const Person& p : book->people()) {
        PhoneContact c;
        c.recordId = std::to_string(p.recordId);
        c.name = p.compositeName();
        for (const auto& phone : p.phones) c.allNumbers.push_back(cleanNumber(phone.number));
        // People without a number stay in the list with an empty primaryNumber, so the result
        // matches people() one to one and in order.
        if (!c.allNumbers.empty()) c.primaryNumber = c.allNumbers.front();
        contacts.push_back(std::move(c));
    }
    return contacts;
}

void PhoneContacts::presentInvitation(const ContactInvitation& invitation) {
    std::lock_guard lock(g_mutex);
    g_invitations.push_back(invitation);
}

std::vector<ContactInvitation> PhoneContacts::invitations() {
    std::lock_guard lock(g_mutex);
    return g_invitations;
}

void PhoneContacts::setRecentFriendsCount(int count) {
    std::lock_guard lock(g_mutex);
    g_recentFriends = count;
}

int PhoneContacts::recentFriendsCount() {
    std::lock_guard lock(g_mutex);
    return g_recentFriends;
}

void PhoneContacts::reset() {
    std::lock_guard lock(g_mutex);
    g_invitations.clear();
    g_recentFriends = 0;
}

}  // namespace platform
