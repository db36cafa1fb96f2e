/*
 * Turns a reply's data into the four text fields of an applicant record, through one lookup shared
 * by the keys, and tells whether all four are filled in.
 */
#include "app/hall/applicant/applicant_data.h"

#include <string_view>

#include "platform/value/value.h"

namespace {

std::string member(const platform::Value& data, std::string_view key) {
    const platform::Value& value = data[key];
    // A mobile number sent as the number 13800 is kept as "13800".
    return value.isString() || value.isNumber() ? value.stringValue() : std::string();
}

}  // namespace

ApplicantData ApplicantData::fromData(const platform::Value& data) {
    ApplicantData record;
    if (!data.isObject()) return record;
    record.name = member(data, "name");
    record.contract = member(data, "contract");
    record.mobilephone = member(data, "mobilephone");
    record.address = member(data, "address");
    return record;
}

bool ApplicantData::complete() const {
    return !name.empty() && !mobilephone.empty() && !address.empty() && !contract.empty();
}
