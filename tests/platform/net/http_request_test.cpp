/*
 * Exercises the parts of the HTTP layer that only build or search text, so no server or run loop
 * is needed. The form tests compare escaped and joined output with literal strings. The multipart
 * tests fix the body byte for byte under a given boundary, then look at what changes when the
 * boundary is left to the library. The last test covers replacing and finding headers.
 */
#include "platform/net/http_request.h"

#include <gtest/gtest.h>

namespace {

using platform::FormField;
using platform::MultipartPart;

TEST(FormEscape, KeepsOnlyUnreservedFormCharacters) {
    // Both members are std::string so that the row with an embedded NUL can pass its length of 3;
    // a plain C string would stop after "a".
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"AZaz09-._", "AZaz09-._"},
        {"a b", "a%20b"},
        {"1+1=2&x", "1%2B1%3D2%26x"},
        {"~*'()!/?:@", "%7E%2A%27%28%29%21%2F%3F%3A%40"},
        {"100%", "100%25"},
        {"\xC3\xA9", "%C3%A9"},                     // UTF-8 bytes, upper-case hex
        {std::string("a\0b", 3), "a%00b"},
        {"%20", "%2520"},                           // escaped once, not decoded first
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::formEscape(c.in), c.out) << c.in;
}

TEST(FormEncode, JoinsFieldsInOrderAndLeavesNamesAlone) {
    // Both "z" fields must survive in place, which rules out sorting or collecting the fields in a
    // map; the empty value still gives "a=".
    std::vector<FormField> fields = {{"z", "1"}, {"model.name", "a b"}, {"a", ""}, {"z", "2&"}};
    EXPECT_EQ(platform::formEncode(fields), "z=1&model.name=a%20b&a=&z=2%26");
    EXPECT_EQ(platform::formEncode({}), "");
}

TEST(MultipartBody, LaysOutPartsWithTheGivenBoundary) {
    // The first part has neither file name nor content type, so its header block shrinks to one
    // line. The second holds CR LF and a NUL, which must pass through untouched.
    std::vector<MultipartPart> parts = {
        {"pos", std::nullopt, "", "42"},
        {"file", "image.png", "image/png", std::string("\x89PNG\r\n\0", 7)},
    };
    auto mp = platform::buildMultipartBody(parts, "AaB03x");
    EXPECT_EQ(mp.contentType, "multipart/form-data; charset=utf-8; boundary=AaB03x");
    std::string expected =
        "--AaB03x\r\n"
        "Content-Disposition: form-data; name=\"pos\"\r\n"
        "\r\n"
        "42\r\n"
        "--AaB03x\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"image.png\"\r\n"
        "Content-Type: image/png\r\n"
        "\r\n" +
        std::string("\x89PNG\r\n\0", 7) +
        "\r\n"
        "--AaB03x--\r\n";
    EXPECT_EQ(mp.body, expected);
}

TEST(MultipartBody, RandomBoundaryPerBodyAndQuotesAreEscaped) {
    std::vector<MultipartPart> parts = {{"n\"a\r\nme", "x\".txt", "text/plain\r\nX-Injected: 1", "data"}};
    auto a = platform::buildMultipartBody(parts);
    auto b = platform::buildMultipartBody(parts);
    // The 9 skips "boundary=", and taking the rest of the string relies on the boundary being the
    // last parameter.
    std::string boundaryA = a.contentType.substr(a.contentType.find("boundary=") + 9);
    std::string boundaryB = b.contentType.substr(b.contentType.find("boundary=") + 9);
    EXPECT_NE(boundaryA, boundaryB);
    EXPECT_GE(boundaryA.size(), 20u);
    EXPECT_NE(a.body.find("name=\"n%22a%0D%0Ame\"; filename=\"x%22.txt\"\r\n"), std::string::npos) << a.body;
    // The line break in the given content type must not begin a header line of its own.
    EXPECT_EQ(a.body.find("\r\nX-Injected"), std::string::npos) << a.body;
}

TEST(HttpRequest, SetHeaderReplacesWithoutRegardToCase) {
    auto r = platform::HttpRequest::get("http://h/");
    r.headers = {{"Accept", "a"}, {"X-One", "1"}, {"accept", "b"}};
    r.setHeader("ACCEPT", "c");
    // Three headers minus both spellings of Accept plus the new one leaves two, with X-One moved
    // to the front.
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[0], (platform::HttpHeader{"X-One", "1"}));
    EXPECT_EQ(platform::findHeader(r.headers, "accept"), "c");
    EXPECT_EQ(platform::findHeader(r.headers, "missing"), std::nullopt);
}

}  // namespace
