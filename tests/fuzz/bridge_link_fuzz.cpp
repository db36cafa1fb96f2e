// The web bridge's own links: a post link's id is a plain decimal number of
// at most the bridge's length, or nothing.
#include "app/common/js_bridge.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url = fuzz::text(data, size);
    const bool bridge = JSBridge::isBridgeLink(url);
    const std::string id = JSBridge::postLinkId(url);
    if (!id.empty()) {
        FUZZ_CHECK(bridge);
        FUZZ_CHECK(id.size() <= JSBridge::kMaxIdDigits);
        for (char c : id) FUZZ_CHECK(c >= '0' && c <= '9');
    }
    return 0;
}
