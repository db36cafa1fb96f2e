// The applicant data of a hall reply's "data": any value reads without
// failing, a complete record is one on file, and only an object fills it.
#include "app/hall/applicant/applicant_data.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const ApplicantData applicant = ApplicantData::fromData(*value);
    if (applicant.complete()) FUZZ_CHECK(applicant.onFile());
    if (!value->isObject()) FUZZ_CHECK(applicant == ApplicantData{});
    if ((*value)["name"].isString()) FUZZ_CHECK(applicant.name == (*value)["name"].text());
    return 0;
}
