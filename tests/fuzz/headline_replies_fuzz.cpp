// Headline replies: every record read from a page or a "headlineView" reply
// has a text in every field and a picture list, a page's total is never
// negative, and a script's page height is a finite number within the limit.
// The input is cut at 0x01 into the reply and the script answer.
#include "app/news/headline_replies.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>

namespace {

void checkRecord(const NewsModel& record) {
    FUZZ_CHECK(record.pkid && record.headline_title && record.headline_modify_time && record.headline_view_count &&
               record.headline_content);
    FUZZ_CHECK(record.pic.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::parts(data, size, 2);
    const std::string body(parts[0]);
    if (auto page = HeadlineRequests::readPage(body)) {
        FUZZ_CHECK(page->totalPage >= 0);
        for (const auto& record : page->records) checkRecord(record);
    }
    if (auto record = HeadlineRequests::readRecord(body)) checkRecord(*record);
    const std::string answer(parts[1]);
    if (auto height = HeadlineRequests::pageHeight(answer, 20000)) {
        FUZZ_CHECK(std::isfinite(*height));
        FUZZ_CHECK(*height >= 0 && *height <= 20000);
    }
    return 0;
}
