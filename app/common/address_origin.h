#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of an address that decide which server it reaches. Scheme and
// host are lower case; the port is the scheme's default when none is
// written ("http://a.example/x" has port "80").
struct AddressOrigin {
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    std::string port;

    // Scheme, host and port: the server a page or request comes from.
    bool sameServer(const AddressOrigin& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
    bool operator==(const AddressOrigin&) const = default;
};

// nullopt for an address that does not parse, holds a NUL or has no host. Spaces are
// tolerated (a file name with a space does not move an address to another
// server).
std::optional<AddressOrigin> addressOrigin(std::string_view address);

// Whether both addresses parse and reach the same scheme, host and port.
bool isSameServer(std::string_view address, std::string_view other);

// `base`, `separator` and `path` joined as they are (no separator added or
// removed), when the result still reaches the base's scheme, user, host and
// port; nullopt otherwise, for an empty path and for a base without a host.
// For paths that came from a server: after a base without a path,
// "@evil.example/x", ".evil.example/x" or ":9999/x" would reach another
// server and are refused, and so are control characters in `separator` or
// `path`.
std::optional<std::string> joinKeepingOrigin(std::string_view base, std::string_view separator,
                                             std::string_view path);
