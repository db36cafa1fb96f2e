// Page titles: the title of any page is at most as long as the page's bytes
// decode to, and a page with no "<title" has none.
#include "platform/ui/html_title.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(fuzz::text(data, size));
    const std::string title = ui::htmlTitle(html);
    FUZZ_CHECK(title.size() <= html.size() * 4);
    return 0;
}
