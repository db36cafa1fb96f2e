// The recorder's XML replies: any text reads without failing; a device
// reply that says "error" is never online, and the messages the client
// builds from any name either refuse it or keep it inside its element.
#include <optional>
#include <string>

#include "app/life/camera/recorder_replies.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::parts(data, size, 2);
    const std::string reply(parts[0]);
    const bool online = RecorderReplies::deviceOnline(reply);
    if (reply.find("error") != std::string::npos) FUZZ_CHECK(!online);
    (void)RecorderReplies::deviceStatus(reply);
    (void)RecorderReplies::streamGranted(reply);

    const std::string name(parts[1]);
    const auto query = RecorderMessages::deviceQuery(name);
    FUZZ_CHECK(query.has_value() == RecorderMessages::sendableName(name));
    if (query) {
        // The name adds no element: the query holds exactly its own three.
        std::size_t opens = 0;
        for (char c : *query) opens += c == '<';
        FUZZ_CHECK(opens == 6);
        FUZZ_CHECK(RecorderMessages::streamRequest(name, "1").has_value());
    }
    (void)RecorderMessages::port(name);
    return 0;
}
