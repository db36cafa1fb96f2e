// The notice detail's and the message centre's reply readers: each gives
// records exactly when the reply succeeded, never a negative total, every
// status row's icon only by a plain name, and "no value" words read as
// empty where the records promise it.
#include <string>

#include "app/notices/message_centre/state_model.h"
#include "app/notices/notice_detail/notice_detail_requests.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> body = std::string(fuzz::text(data, size));
    const auto saved = NoticeDetailRequests::readSaved(body);
    FUZZ_CHECK(saved.has_value());
    const auto detail = NoticeDetailRequests::readDetail(body);
    FUZZ_CHECK(detail.has_value() == *saved);
    const auto page = NoticeDetailRequests::readReplyPage(body);
    FUZZ_CHECK(page.has_value() == *saved);
    if (page) {
        FUZZ_CHECK(page->totalPage >= 0);
        for (const auto& reply : page->replies)
            for (const auto* text : {&reply.content, &reply.username, &reply.image, &reply.createdate})
                FUZZ_CHECK(!text->has_value() || (*text != "NULL" && *text != "null"));
    }
    const auto receivers = NoticeDetailRequests::readReceivers(body);
    FUZZ_CHECK(receivers.has_value() == *saved);
    const auto states = StateRequests::readStates(body);
    FUZZ_CHECK(states.has_value() == *saved);
    if (states)
        for (const auto& state : *states) {
            FUZZ_CHECK(state.title != "NULL" && state.title != "null");
            if (auto icon = state.imagePath()) FUZZ_CHECK(icon->find('/') == std::string::npos && icon->find("..") == std::string::npos);
        }
    return 0;
}
