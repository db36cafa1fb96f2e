/*
 * Pins down when two addresses count as the same server, and when a base, a separator and a path
 * may be joined into one address. The first two tests walk tables of cases, each with a trace so
 * that a failure shows its inputs. The last two put control characters into the joined text and
 * into a whole address. The tests share no state.
 */
#include "app/common/address_origin.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(AddressOrigin, SameServerComparesSchemeHostAndPort) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"http://www.example:8085/web/a.html?x=1", "http://WWW.example:8085", true},
        {"http://www.example/web", "http://www.example:80/", true},  // the default port
        {"https://www.example/web", "http://www.example/web", false},
        {"http://www.example:8086/web", "http://www.example:8085/web", false},
        {"http://www.example.evil/web", "http://www.example", false},
        {"http://www.example@evil.example/web", "http://www.example", false},
        {"http://user@www.example/web", "http://www.example", true},
        {"not an address", "http://www.example", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(isSameServer(c.a, c.b), c.same);
    }
}

TEST(AddressOrigin, JoinKeepsTheBasesServerOrRefuses) {
    struct Case {
        const char* base;
        const char* separator;
        const char* path;
        std::optional<std::string> joined;
    };
    // With an empty separator the path's first character touches the port, so "@evil.example/x"
    // would turn h.example:8080 into user information and make evil.example the host. After a
    // slash the text can only be path, so the doubled slash is kept as it is.
    const std::vector<Case> cases = {
        {"http://h.example:8080/city", "", "/upload/a.png", "http://h.example:8080/city/upload/a.png"},
        {"http://h.example:8080/city", "/", "upload/a b.png", "http://h.example:8080/city/upload/a b.png"},
        {"http://h.example:8080", "", "@evil.example/x", std::nullopt},
        {"http://h.example:8080", "", ".evil.example/x", std::nullopt},
        {"http://h.example:8080", "", ":9999/x", std::nullopt},
        {"http://h.example:8080/", "", "/evil.example/x", "http://h.example:8080//evil.example/x"},
        {"http://h.example", "", "", std::nullopt},
        {"", "", "/x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(joinKeepingOrigin(c.base, c.separator, c.path), c.joined);
    }
}

// The address parser reads a C string; a NUL or another control character in
// the joined text must not hide what follows it from the check.
TEST(AddressOrigin, ControlCharactersInAJoinedPathAreRefused) {
    using namespace std::string_literals;
    // The s suffix keeps what follows the NUL; a plain literal made into a std::string would end
    // there.
    const std::vector<std::string> paths = {
        "\0@evil.example/x"s,
        "/a\0b.png"s,
        "/a\nb.png"s,
        "/a\rb.png"s,
        "/a\tb.png"s,
        "/a\x7f" "b.png"s,
        "/a\x01"s,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(::testing::PrintToString(path));
        EXPECT_EQ(joinKeepingOrigin("http://city.example", "", path), std::nullopt);
        // The same text is refused in the separator's place too, so checking the path alone would
        // not be enough.
        EXPECT_EQ(joinKeepingOrigin("http://city.example", path, "/x"), std::nullopt);
    }
}

TEST(AddressOrigin, AnAddressWithANulHasNoOrigin) {
    using namespace std::string_literals;
    EXPECT_EQ(addressOrigin("http://city.example\0@evil.example/x"s), std::nullopt);
    EXPECT_FALSE(isSameServer("http://city.example/\0x"s, "http://city.example"));
}
