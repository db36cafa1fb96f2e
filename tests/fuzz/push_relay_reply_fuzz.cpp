// The push relay's answer to a poll: any bytes read without failing, and
// what is read hands over positive sequence numbers, each once, in order.
#include "platform/push/push_relay_reply.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto batch = platform::readPushRelayReply(fuzz::text(data, size));
    if (!batch) return 0;
    FUZZ_CHECK(!batch->relay.empty());
    long long previous = 0;
    for (const auto& push : batch->pushes) {
        FUZZ_CHECK(push.seq > previous);
        FUZZ_CHECK(push.extras.isObject());
        previous = push.seq;
    }
    return 0;
}
