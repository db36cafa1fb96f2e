// The framework API server's replies as both request layers read them: only
// the text "000000" is a success, a body that is not UTF-8 is never taken as
// JSON, and the older layer's dictionary always carries a text for its code.
#include "framework/core/requests/api_reply.h"
#include "framework/core/requests/zk_old_lib_error_list.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzz::text(data, size);
    const auto reply = zk::readApiReply(body);
    FUZZ_CHECK((reply.form == zk::ApiReply::Form::NotText) == !platform::isValidUtf8(body));
    if (reply.form != zk::ApiReply::Form::Json) {
        FUZZ_CHECK(!reply.succeeded && !reply.resultCode && reply.data.isAbsent());
        return 0;
    }
    if (reply.succeeded) FUZZ_CHECK(reply.resultCode == "000000");
    const auto result = ZKOldLibErrorList::getErrorInfo(reply.resultCode, reply.data);
    FUZZ_CHECK(result["errInfo"].isString() && !result["errInfo"].text().empty());
    FUZZ_CHECK(result.contains("errCode") == reply.resultCode.has_value());
    return 0;
}
