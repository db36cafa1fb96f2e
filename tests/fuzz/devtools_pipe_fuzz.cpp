// The browser's control pipe: any bytes, cut anywhere, give the same
// messages as when read whole, every message is a reply or an event, and
// nothing is kept past the limit.
#include "platform/web/devtools_message.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    constexpr std::size_t kLimit = 4096;
    platform::web::PipeMessageReader whole(kLimit);
    const auto all = whole.feed(input);
    for (const auto& message : all) FUZZ_CHECK(message.id.has_value() || !message.method.empty());
    FUZZ_CHECK(whole.pending() <= kLimit);

    // The same bytes in pieces of a size the input picks.
    const std::size_t step = size ? 1 + data[0] % 7 : 1;
    platform::web::PipeMessageReader pieces(kLimit);
    std::vector<platform::web::DevToolsMessage> cut;
    for (std::size_t at = 0; at < input.size(); at += step)
        for (auto& message : pieces.feed(input.substr(at, step))) cut.push_back(std::move(message));
    FUZZ_CHECK(pieces.failed() == whole.failed());
    if (!whole.failed()) {
        FUZZ_CHECK(cut.size() == all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            FUZZ_CHECK(cut[i].id == all[i].id);
            FUZZ_CHECK(cut[i].method == all[i].method);
            FUZZ_CHECK(cut[i].sessionId == all[i].sessionId);
        }
    }
    return 0;
}
