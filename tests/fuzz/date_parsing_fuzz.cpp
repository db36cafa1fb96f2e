// Date parsing: a text read in a pattern, formatted again in that pattern,
// reads back as the same time; the application's fixed forms read any text
// without failing. Input: pattern \x01 text.
#include "app/common/date_format_time.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pinned = [] {
        platform::setDefaultTimeZone("Asia/Shanghai");
        return true;
    }();
    (void)pinned;
    const auto p = fuzz::parts(data, size, 2);
    if (p[0].size() > 64) return 0;
    const platform::DateFormatter formatter{std::string(p[0])};
    if (auto date = formatter.date(p[1])) {
        const std::string written = formatter.string(*date);
        if (!written.empty()) {
            auto back = formatter.date(written);
            FUZZ_CHECK(back && formatter.string(*back) == written);
        }
    }
    (void)NSDateAddFormatTime::dateFromString(p[1]);
    (void)NSDateAddFormatTime::getDateFromKTDateString(p[1]);
    (void)NSDateAddFormatTime::getDateFromDateSSString(p[1]);
    return 0;
}
