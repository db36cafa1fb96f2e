/*
 * Pins down how addresses are resolved, taken apart and mapped to file paths, working on strings
 * alone with no server or page behind them. Input without an answer gives nullopt from the
 * resolving and file functions, but an empty string from the scheme and host readers. The later
 * tests depend on no state left by the earlier ones.
 */
#include "platform/ui/url_request.h"

#include <gtest/gtest.h>

namespace {

using ui::resolveUrl;

TEST(UrlRequestTest, ResolvesReferencesAgainstThePageAddress) {
    const std::string page = "http://127.0.0.1:8080/dir/a.html?x=1#top";
    struct Case {
        std::string reference;
        std::string expected;
    };
    // The page has both a query and a fragment, so the cases show what survives: "?q=3" keeps the
    // path but replaces x=1 and drops #top, while "#part" keeps x=1 and swaps the fragment alone.
    const Case cases[] = {
        {"b.html", "http://127.0.0.1:8080/dir/b.html"},
        {"../c.html?q=2", "http://127.0.0.1:8080/c.html?q=2"},
        {"/root.html", "http://127.0.0.1:8080/root.html"},
        {"?q=3", "http://127.0.0.1:8080/dir/a.html?q=3"},
        {"#part", "http://127.0.0.1:8080/dir/a.html?x=1#part"},
        {"//other.example/x", "http://other.example/x"},
        {"sub/d e.html", "http://127.0.0.1:8080/dir/sub/d%20e.html"},
        // Own schemes come back byte for byte: hosts compare them whole.
        {"ruvopay://h5quit?result=success", "ruvopay://h5quit?result=success"},
        {"jsbridge://PostNotificationWithId-5", "jsbridge://PostNotificationWithId-5"},
        {"tel:10086", "tel:10086"},
        {"HTTPS://Example.com/A", "HTTPS://Example.com/A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveUrl(page, c.reference), c.expected) << c.reference;
    }
    // An escape already in the reference is left as it is; escaping it again would give
    // b%2520c.html.
    EXPECT_EQ(resolveUrl("file:///res/pages/a.html", "b%20c.html"), "file:///res/pages/b%20c.html");
}

TEST(UrlRequestTest, RelativeReferencesNeedAHierarchicalBase) {
    EXPECT_EQ(resolveUrl("about:blank", "b.html"), std::nullopt);
    EXPECT_EQ(resolveUrl("", "b.html"), std::nullopt);
    EXPECT_EQ(resolveUrl("not a url", "b.html"), std::nullopt);
    // A reference with its own scheme needs no base, so even about:blank will do here.
    EXPECT_EQ(resolveUrl("about:blank", "http://h/x"), "http://h/x");
}

TEST(UrlRequestTest, SchemesAndHosts) {
    EXPECT_EQ(ui::urlScheme("JSBridge://PostNotificationWithId-5"), "jsbridge");
    EXPECT_EQ(ui::urlScheme("a+b.c-d:x"), "a+b.c-d");
    // This colon comes after a slash, so it belongs to the path and does not end a scheme.
    EXPECT_EQ(ui::urlScheme("dir/a:b"), "");
    EXPECT_EQ(ui::urlScheme("1abc:x"), "");
    EXPECT_EQ(ui::urlScheme("nocolon"), "");

    EXPECT_EQ(ui::urlHost("jsbridge://PostNotificationWithId-5"), "PostNotificationWithId-5");
    EXPECT_EQ(ui::urlHost("jsbridge://NotificationReady/"), "NotificationReady");
    EXPECT_EQ(ui::urlHost("http://user:pw@127.0.0.1:8085/web?x"), "127.0.0.1");
    EXPECT_EQ(ui::urlHost("http://[::1]:80/"), "[::1]");
    EXPECT_EQ(ui::urlHost("ruvopay://h5quit?result=cancel"), "h5quit");
    EXPECT_EQ(ui::urlHost("tel:10086"), "");
    EXPECT_EQ(ui::urlHost("relative/path"), "");

    ui::UrlRequest request("HTTP://x/");
    EXPECT_EQ(request.scheme(), "http");
    request.setHeader("Accept", "a");
    // Header names match without regard to case, so this replaces the first value instead of
    // adding a second header.
    request.setHeader("accept", "b");
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.header("ACCEPT"), "b");
}

TEST(UrlRequestTest, FileUrlsRoundTripAndStayLocal) {
    // Unescaped, the %, # and ? in this path would read as an escape, a fragment and a query. The
    // last name holds a three-byte UTF-8 character, which becomes three escapes.
    const std::string path = "/tmp/some dir/100%#?/页.html";
    auto url = ui::fileUrlForPath(path);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "file:///tmp/some%20dir/100%25%23%3F/%E9%A1%B5.html");
    EXPECT_EQ(ui::pathForFileUrl(*url), path);

    EXPECT_EQ(ui::fileUrlForPath("relative/x.html"), std::nullopt);
    EXPECT_EQ(ui::pathForFileUrl("file:///a/b.html?x=1#f"), "/a/b.html");
    EXPECT_EQ(ui::pathForFileUrl("file://localhost/a"), "/a");
    EXPECT_EQ(ui::pathForFileUrl("file:/a"), "/a");
    EXPECT_EQ(ui::pathForFileUrl("file://server/share/a"), std::nullopt);
    EXPECT_EQ(ui::pathForFileUrl("http://h/a"), std::nullopt);
    // A decoded zero byte would end the path early in C file calls, so there is no path for it.
    EXPECT_EQ(ui::pathForFileUrl("file:///a%00b"), std::nullopt);
}

}  // namespace
