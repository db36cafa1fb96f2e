// A person's profile reply: any body reads without failing; it counts as a
// profile only when it is a JSON object whose "result" is not "1", and then
// every field is the reply's text.
#include "app/common/model_text.h"
#include "app/contacts/card/user_profile_request.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::text(data, size);
    const UserProfileReply reply = UserProfileReply::read(body);
    auto value = platform::Value::parseJSON(body);
    if (!value || !value->isObject()) {
        FUZZ_CHECK(reply.failed);
        return 0;
    }
    if (reply.failed) return 0;
    FUZZ_CHECK(reply.profile.useraccount == modelText(*value, "model.user_account"));
    FUZZ_CHECK(reply.profile.phone == modelText(*value, "model.user_phone"));
    return 0;
}
