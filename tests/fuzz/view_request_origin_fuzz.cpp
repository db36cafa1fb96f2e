// The device view's check of who asks: whatever Host and Origin headers a
// request carries (one or two of each, cut from the input at bytes 0x01),
// nothing but its own address passes, and its own always does.
#include <string>
#include <vector>

#include "platform/ui/view_server/request_origin.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kPort = 8765;
const std::string kHost = "127.0.0.1:8765";
const std::string kOrigin = "http://127.0.0.1:8765";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // host, origin, a second origin, a second host; an empty part is no header.
    const auto parts = fuzz::parts(data, size, 4);
    std::vector<std::string> hosts, origins;
    for (std::size_t i : {0u, 3u})
        if (!parts[i].empty()) hosts.emplace_back(parts[i]);
    for (std::size_t i : {1u, 2u})
        if (!parts[i].empty()) origins.emplace_back(parts[i]);

    if (ui::isOwnRequest(kPort, hosts, origins)) {
        FUZZ_CHECK(hosts.size() == 1 && hosts[0] == kHost);
        FUZZ_CHECK(origins.empty() || (origins.size() == 1 && origins[0] == kOrigin));
    }
    FUZZ_CHECK(ui::isOwnRequest(kPort, {kHost}, {}));
    FUZZ_CHECK(ui::isOwnRequest(kPort, {kHost}, {kOrigin}));
    if (!hosts.empty()) FUZZ_CHECK(!ui::isOwnRequest(kPort, {kHost}, {kOrigin, hosts[0]}));
    return 0;
}
