/*
 * Takes URLs apart and puts them together for page loads. Scheme, host and file paths are read by
 * hand from the text, so schemes libcurl does not know work too; only relative references go
 * through libcurl's URL parser. urlScheme is the base of the rest: the other URL readers ask it
 * first and give up, or pass the text on, by its answer.
 */
#include "platform/ui/url_request.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/text/percent_escape.h"

namespace ui {

namespace {

// The cast matters: the cctype functions are undefined for negative values, which a plain char
// above 127 can be.
bool isSchemeStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Copies the part and frees libcurl's own buffer with curl_free. A part the URL lacks gives
// nullopt, as an error does.
std::optional<std::string> curlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

void UrlRequest::setHeader(std::string name, std::string value) {
    // Erasing comes first because `name` is moved from on the next line. The new header goes to
    // the end of the list.
    std::erase_if(headers, [&](const platform::HttpHeader& h) { return platform::equalsIgnoringCase(h.name, name); });
    headers.push_back({std::move(name), std::move(value)});
}

std::string UrlRequest::scheme() const { return urlScheme(url); }

// Any text of scheme characters before the first colon counts: "localhost:8080/x" gives
// "localhost", while "a/b:c" gives "" because the slash comes first.
std::string urlScheme(std::string_view url) {
    if (url.empty() || !isSchemeStart(url.front())) return {};
    for (size_t i = 1; i < url.size(); ++i) {
        char c = url[i];
        if (c == ':') return lower(url.substr(0, i));
        if (!isSchemeChar(c)) return {};
    }
    return {};
}

std::string urlHost(std::string_view url) {
    std::string scheme = urlScheme(url);
    if (scheme.empty()) return {};
    // Lowering keeps the length, so the scheme's size is also its offset in the original text.
    std::string_view rest = url.substr(scheme.size() + 1);
    if (!rest.starts_with("//")) return {};
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        return std::string(close == std::string_view::npos ? authority : authority.substr(0, close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference) {
    // Absolute references go through untouched: the URL parser would
    // normalise them ("myapp://quit?x" into "myapp://quit/?x"), and
    // pages and their hosts compare such addresses as whole texts.
    if (!urlScheme(reference).empty()) return std::string(reference);

    std::string baseText(base);
    std::string scheme = urlScheme(baseText);
    if (scheme.empty() || baseText.size() <= scheme.size() + 1 ||
        baseText.compare(scheme.size() + 1, 2, "//") != 0) {
        return std::nullopt;  // "about:blank", "data:…" and the like are no base
    }
    // A reference to a fragment only keeps the whole base; the URL parser of
    // this libcurl generation drops the last path segment for it.
    if (reference.starts_with('#')) {
        return baseText.substr(0, baseText.find('#')) + std::string(reference);
    }
    CurlUrl parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) return std::nullopt;
    // The first flag lets schemes unknown to libcurl serve as a base; the second escapes
    // characters such as spaces instead of failing on them.
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;
    if (curl_url_set(parsed.get(), CURLUPART_URL, baseText.c_str(), flags) != CURLUE_OK) return std::nullopt;
    if (reference.empty()) return curlPart(parsed.get(), CURLUPART_URL);
    std::string referenceText(reference);
    // Setting a URL on a handle that already holds one resolves it against that one, so the base
    // has to be set first.
    if (curl_url_set(parsed.get(), CURLUPART_URL, referenceText.c_str(), flags) != CURLUE_OK) return std::nullopt;
    return curlPart(parsed.get(), CURLUPART_URL);
}

std::optional<std::string> fileUrlForPath(std::string_view absolutePath) {
    if (!absolutePath.starts_with('/')) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : absolutePath) {
        auto byte = static_cast<unsigned char>(c);
        bool keep = std::isalnum(byte) != 0 || std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> pathForFileUrl(std::string_view url) {
    if (urlScheme(url) != "file") return std::nullopt;
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string host = lower(rest.substr(0, slash));
        if (!host.empty() && host != "localhost") return std::nullopt;  // another machine's file
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    // Cut before decoding, so that an escaped "%3F" stays part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path = platform::percentDecode(rest);
    // A decoded "%00" would end the path early in C file calls.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace ui
