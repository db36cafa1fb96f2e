// UserInfo from a reply: any JSON object fills it without failing, and its
// fields are the reply's texts.
#include "app/common/user_info.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const UserInfo info = UserInfo::initWithDataDict(*value);
    if (info.userid) FUZZ_CHECK(value->isObject());
    return 0;
}
