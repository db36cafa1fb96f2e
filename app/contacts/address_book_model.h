#pragma once

#include <optional>
#include <string>

// One row of the phone address-book cache; the matching screen decides what
// state and needUpdate hold.
struct AddressBookModel {
    std::optional<std::string> recordID;
    std::optional<std::string> phone;
    std::optional<std::string> name;
    std::optional<std::string> state;
    std::optional<std::string> needUpdate;

    // The row as the log shows it: "recordID;%@ name:%@  phone:%@  state:%@
    // needUpdate:%@  " (an absent field as "(null)"). It holds a number and a
    // name: log it at debug level only.
    std::string description() const;

    bool operator==(const AddressBookModel&) const = default;
};
