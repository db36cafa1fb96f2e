// Date parsing: a text read in one of the program's patterns, formatted
// again, reads back as the same time; the application's fixed forms read any
// text without failing.
#include "app/common/date_format_time.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pinned = [] {
        platform::setDefaultTimeZone("Asia/Shanghai");
        return true;
    }();
    (void)pinned;
    // The patterns the program reads dates in; the first byte picks one.
    static const char* const kPatterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd HH:mm",
                                            "yyyyMMdd", "yyyy-MM", "MM-dd HH:mm", "HH:mm",
                                            "EEE, dd MMM yyyy HH:mm:ss Z"};
    if (size == 0) return 0;
    static const std::vector<platform::DateFormatter> formatters(std::begin(kPatterns), std::end(kPatterns));
    const platform::DateFormatter& formatter = formatters[data[0] % formatters.size()];
    const std::string_view text = fuzz::text(data + 1, size - 1);
    if (auto date = formatter.date(text)) {
        const std::string written = formatter.string(*date);
        FUZZ_CHECK(!written.empty());
        auto back = formatter.date(written);
        FUZZ_CHECK(back && *back == *date);
    }
    (void)NSDateAddFormatTime::dateFromString(text);
    (void)NSDateAddFormatTime::getDateFromKTDateString(text);
    (void)NSDateAddFormatTime::getDateFromDateSSString(text);
    return 0;
}
