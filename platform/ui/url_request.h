#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_request.h"

namespace ui {

// How a load may use cached replies. The web view keeps no cache of its own,
// so every policy loads from the network there; the policy travels with the
// request for caches that sit in front of it.
enum class UrlRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

// A request for a page: plain data, copied freely.
struct UrlRequest {
    std::string url;
    std::string method = "GET";
    platform::HttpHeaders headers;
    std::string body;  // raw bytes
    double timeoutSeconds = 60.0;
    UrlRequestCachePolicy cachePolicy = UrlRequestCachePolicy::UseProtocolCachePolicy;

    UrlRequest() = default;
    explicit UrlRequest(std::string url, double timeoutSeconds = 60.0,
                        UrlRequestCachePolicy cachePolicy = UrlRequestCachePolicy::UseProtocolCachePolicy)
        : url(std::move(url)), timeoutSeconds(timeoutSeconds), cachePolicy(cachePolicy) {}

    // The first value of a header (case-insensitive), or nullopt.
    std::optional<std::string> header(std::string_view name) const { return platform::findHeader(headers, name); }
    void setHeader(std::string name, std::string value);  // replaces any of that name

    // The URL's scheme in lower case ("http", "file", "myapp"), "" when
    // the URL has none.
    std::string scheme() const;

    bool operator==(const UrlRequest&) const = default;
};

// The scheme of an absolute URL in lower case (RFC 3986: a letter, then
// letters, digits, "+", "-" or "." up to the first ":", before any "/", "?"
// or "#"); "" for a relative reference.
std::string urlScheme(std::string_view url);

// The host of a URL as written ("Message-5" of "myapp://Message-5"), also
// for schemes the network layer does not know; "" when there is none.
std::string urlHost(std::string_view url);

// `reference` read against `base`, as a link on the page at `base` would
// be. A reference with a scheme of its own is returned exactly as given
// ("myapp://quit?result=ok" stays byte for byte). nullopt when the
// reference is relative and `base` cannot serve as a base (empty, "about:",
// unparsable).
std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference);

// "file://" + the absolute path, percent-escaped where a URL needs it.
// nullopt for a relative path.
std::optional<std::string> fileUrlForPath(std::string_view absolutePath);
// The decoded local path of a "file:" URL, or nullopt (another scheme, a
// remote host, an unparsable URL).
std::optional<std::string> pathForFileUrl(std::string_view url);

}  // namespace ui
