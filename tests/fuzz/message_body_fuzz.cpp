// The messaging message body: a body read from any JSON value writes out a
// value that reads back as a body of the same kind.
#include "platform/messaging/message_body.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    auto body = platform::im::MessageBody::fromValue(*value);
    if (!body) return 0;
    for (bool withLocalState : {false, true}) {
        auto back = platform::im::MessageBody::fromValue(body->toValue(withLocalState));
        FUZZ_CHECK(back && back->kind() == body->kind());
        FUZZ_CHECK(back->toValue(withLocalState) == body->toValue(withLocalState));
    }
    return 0;
}
