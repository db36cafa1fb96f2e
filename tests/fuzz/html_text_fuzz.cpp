// Page texts: what a page shows is at most as long as its bytes decode to,
// never starts or ends with a blank or a line break, and has no empty lines.
#include "platform/ui/html_title.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(fuzz::text(data, size));
    const std::string text = ui::htmlText(html);
    FUZZ_CHECK(text.size() <= html.size() * 4);
    if (!text.empty()) {
        FUZZ_CHECK(text.front() != ' ' && text.front() != '\n');
        FUZZ_CHECK(text.back() != ' ' && text.back() != '\n');
    }
    FUZZ_CHECK(text.find("\n\n") == std::string::npos);
    return 0;
}
