#include "sandbox/city/phone_book_sample.h"

namespace sandbox::city {

namespace {

platform::Value phone(const char* label, const char* number) {
    return platform::Value::object({{"label", label}, {"number", number}});
}

// Chinese names as the phone composes them (family name first); a Latin one
// as a first name only.
platform::Value person(int recordId, const char* displayName, const char* firstName, platform::Value phones) {
    platform::Value p = platform::Value::object({{"recordId", recordId}});
    if (displayName) p.set("displayName", displayName);
    if (firstName) p.set("firstName", firstName);
    p.set("phones", std::move(phones));
    return p;
}

}  // namespace

platform::Value samplePhoneBook() {
    using platform::Value;
    Value people = Value::array();
    people.push(person(1, "周远", nullptr, Value::array({phone("mobile", "138 0000 0002")})));
    // Only first numbers are asked about: the resident's mobile leads.
    people.push(person(2, "陈默", nullptr, Value::array({phone("mobile", "138-0000-0003"), phone("work", "010-6655-1234")})));
    people.push(person(3, "赵一鸣", nullptr, Value::array({phone("mobile", "13800000004")})));
    people.push(person(4, nullptr, "Tom+Jerry", Value::array({phone("mobile", "+86 139 0000 0009")})));
    people.push(person(5, "王阿姨", nullptr, Value::array({phone("home", "13900000008")})));
    return Value::object({{"people", std::move(people)}});
}

}  // namespace sandbox::city
