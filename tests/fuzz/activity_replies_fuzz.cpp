// The web server's activity replies: any body reads without failing, and
// an activity's page carries the token only on the web server's own origin.
#include "app/common/address_origin.h"
#include "app/life/discover/activity_replies.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::text(data, size));
    (void)ActivityReplies::readSum(body);
    const auto list = ActivityReplies::readList(body);
    if (!list) return 0;
    constexpr const char* kBase = "http://127.0.0.1:8123/www";
    constexpr const char* kToken = "T0kenSecret";
    for (const auto& activity : *list) {
        const auto address = ActivityReplies::pageAddress(activity, kToken, kBase);
        if (!address) continue;
        // The page's own address is kept as it came; only what follows it is ours.
        FUZZ_CHECK(address->rfind(activity.url, 0) == 0);
        if (address->find(kToken, activity.url.size()) != std::string::npos) FUZZ_CHECK(isSameServer(*address, kBase));
    }
    return 0;
}
