// The notice operations' reply readers: a page comes exactly when the
// yes-or-no reading says the reply succeeded, its page count is never
// negative, and every notice's attachments read their "no value" words as
// empty.
#include <string>

#include "app/notices/notifications/notification_requests.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> body = std::string(fuzz::text(data, size));
    const auto answer = NotificationRequests::readAnswer(body);
    FUZZ_CHECK(answer.kind != NotificationRequests::Answer::Kind::NoReply);
    const auto page = NotificationRequests::readPage(body);
    FUZZ_CHECK(page.has_value() == (answer.kind == NotificationRequests::Answer::Kind::Succeeded));
    if (!page) return 0;
    FUZZ_CHECK(page->totalPage >= 0);
    for (const auto& notice : page->notices)
        for (const auto& attachment : notice.pojoArray)
            for (const auto* text : {&attachment.name, &attachment.imageURL, &attachment.fileType})
                FUZZ_CHECK(text->has_value() && *text != "NULL" && *text != "null");
    return 0;
}
