#include "app/common/address_origin.h"

#include <curl/curl.h>

#include <memory>

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The address parser reads a C string: a NUL would end the text it judges
// before the text we hand on, and a line break or another control character
// is escaped into the address later, so neither may pass the check.
bool hasControlCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::optional<AddressOrigin> addressOrigin(std::string_view address) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url) return std::nullopt;
    // Judge exactly the text we were given, not only what stands before a NUL.
    if (address.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* value = nullptr;
        CURLUcode rc = curl_url_get(url.get(), which, &value, flags);
        std::optional<std::string> out;
        if (rc == CURLUE_OK && value) out = std::string(value);
        curl_free(value);
        return out;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    if (!scheme || !host || host->empty()) return std::nullopt;
    AddressOrigin origin;
    origin.scheme = lowerAscii(*scheme);
    origin.host = lowerAscii(*host);
    origin.port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    origin.user = part(CURLUPART_USER, 0).value_or("");
    origin.password = part(CURLUPART_PASSWORD, 0).value_or("");
    return origin;
}

bool isSameServer(std::string_view address, std::string_view other) {
    auto a = addressOrigin(address);
    if (!a) return false;
    auto b = addressOrigin(other);
    return b && a->sameServer(*b);
}

std::optional<std::string> joinKeepingOrigin(std::string_view base, std::string_view separator,
                                             std::string_view path) {
    if (path.empty() || hasControlCharacter(separator) || hasControlCharacter(path)) return std::nullopt;
    auto baseOrigin = addressOrigin(base);
    if (!baseOrigin) return std::nullopt;
    std::string joined(base);
    joined += separator;
    joined += path;
    auto joinedOrigin = addressOrigin(joined);
    if (!joinedOrigin || !(*joinedOrigin == *baseOrigin)) return std::nullopt;
    return joined;
}
