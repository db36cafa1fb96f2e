/*
 * Checks that the page title is found whatever the tag's case or attributes, with white space
 * collapsed and character references decoded, and that malformed markup yields plain text or
 * nothing.
 */
#include "platform/ui/html_title.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string titled(const std::string& title) { return "<head><TITLE lang=zh>" + title + "</title></head>"; }

TEST(HtmlTitle, ReferencesAreDecodedOnlyWithinTheirLength) {
    struct Case {
        std::string html;
        std::string title;
    };
    // Two references differ by one padding zero: the shorter decodes to A (65), the longer stays
    // as text.
    const std::vector<Case> cases = {
        {titled("A &amp; B &lt;&gt; &#20013;&#x6587;"), "A & B <> 中文"},
        {titled("  spaced \n\t out  "), "spaced out"},
        {titled("&unknown; &amp"), "&unknown; &amp"},
        // a ";" further than a reference can reach ends none
        {titled("&#00000000065;"), "&#00000000065;"},
        {titled("&#0000000065;"), "A"},
        {titled("&&&&&&&&&&&&&&amp;"), "&&&&&&&&&&&&&&"},
        {titled(std::string(5000, '&') + "x;"), std::string(5000, '&') + "x;"},
        {"<titlebar>no</titlebar>", ""},
        {"<title>unclosed", ""},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters to keep the 5000 ampersands out of failure messages.
        SCOPED_TRACE(c.html.substr(0, 80));
        EXPECT_EQ(ui::htmlTitle(c.html), c.title);
    }
}

}  // namespace
