#pragma once

#include <string>

namespace platform {
class Value;
}

// The applicant data the hall server keeps for a resident: the applicant's
// name, a contact person, a mobile number and an address, as read from the
// "data" of "yhdl/yhdl_user" and sent by the saves.
struct ApplicantData {
    std::string name;
    std::string contract;  // the contact person
    std::string mobilephone;
    std::string address;

    // From a reply's "data": a missing, null or mistyped member reads as
    // empty (a number as its text).
    static ApplicantData fromData(const platform::Value& data);
    // A stored record: one with a mobile number.
    bool onFile() const { return !mobilephone.empty(); }
    // All four filled in (a field of spaces counts as filled).
    bool complete() const;

    bool operator==(const ApplicantData&) const = default;
};
