#pragma once

#include <string>
#include <vector>

namespace platform {

// A contact as the phone-contacts service hands it to friend matching.
struct PhoneContact {
    std::string recordId;                  // the address-book record id, decimal
    std::string name;                      // composite name, else first [+ " " + last]
    std::string primaryNumber;             // first number, blanks and '-' removed; empty when none
    std::vector<std::string> allNumbers;   // every number, cleaned the same way, in order
};

// An invitation the user was offered to send (the service's invitation
// screen, recorded).
struct ContactInvitation {
    std::string name;
    std::string number;
    std::string secondNumber;
};

// The phone-contacts part of the text-message service: reads the address
// book for friend matching and offers its invitation screen. Main loop only.
class PhoneContacts {
public:
    // The address book's people in order (empty without access). Numbers
    // lose their blanks and '-' and nothing else.
    static std::vector<PhoneContact> readContacts();
    static std::string cleanNumber(const std::string& number);

    // Records the invitation screen's request.
    static void presentInvitation(const ContactInvitation& invitation);
    static std::vector<ContactInvitation> invitations();

    // The service's count of friends found recently.
    static void setRecentFriendsCount(int count);
    static int recentFriendsCount();

    static void reset();
};

}  // namespace platform
