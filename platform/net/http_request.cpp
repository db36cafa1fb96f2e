/*
 * Builds HTTP requests as plain data and encodes their form bodies; nothing is sent from here. The
 * factories fill in method, URL, headers and body. A URL-encoded form runs through formEncode,
 * which calls formEscape on each value, while a multipart form goes through buildMultipartBody.
 * That one returns the body together with its content type, and the two must travel together
 * because the content type names the boundary that splits the body.
 */
#include "platform/net/http_request.h"

#include <algorithm>
#include <random>

namespace platform {

namespace {

// Folds ASCII letters only and ignores the locale, so bytes of UTF-8 sequences compare exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Quotes and line breaks cannot appear inside a quoted parameter of the
// Content-Disposition line; they are percent-escaped as browsers do.
std::string dispositionParameter(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"': out += "%22"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            // Everything else passes unchanged, including percent signs and UTF-8 bytes.
            default: out += c;
        }
    }
    return out;
}

bool boundaryOccursIn(const std::vector<MultipartPart>& parts, const std::string& boundary) {
    return std::any_of(parts.begin(), parts.end(), [&](const MultipartPart& p) {
        return p.data.find(boundary) != std::string::npos ||
               p.name.find(boundary) != std::string::npos ||
               (p.filename && p.filename->find(boundary) != std::string::npos);
    });
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, because the loop indexes b with positions taken from a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& h : headers) {
        if (equalsIgnoringCase(h.name, name)) return h.value;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(std::string name, std::string value) {
    // All old entries go before the new one is appended, so the header moves to the end: setting
    // "a" on A, B leaves B, a. The name is compared here and moved from only afterwards.
    std::erase_if(headers, [&](const HttpHeader& h) { return equalsIgnoringCase(h.name, name); });
    headers.push_back({std::move(name), std::move(value)});
}

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::postRaw(std::string url, std::string body, HttpHeaders headers) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

HttpRequest HttpRequest::postForm(std::string url, const std::vector<FormField>& fields) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    // Values must arrive unescaped: one that already holds %20 would go out as %2520.
    r.body = formEncode(fields);
    r.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    return r;
}

HttpRequest HttpRequest::postMultipart(std::string url, const std::vector<MultipartPart>& parts,
                                       std::string boundary) {
    MultipartBody mp = buildMultipartBody(parts, std::move(boundary));
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(mp.body);
    r.headers.push_back({"Content-Type", std::move(mp.contentType)});
    return r;
}

std::string formEscape(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the string never has to grow.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Through a signed char, bytes from 0x80 up would be negative and index outside kHex. As
        // unsigned, 0xE9 gives the digits 14 and 9, hence %E9.
        auto c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string formEncode(const std::vector<FormField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        // After the first field the text holds at least its '=', so even an empty name and value
        // get a separator after them. The fields a="1 2" and b="" give a=1%202&b=.
        if (!out.empty()) out += '&';
        out += f.name;
        out += '=';
        out += formEscape(f.value);
    }
    return out;
}

std::string makeMultipartBoundary() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;
    std::string b = "----VimboFormBoundary";
    // Each draw supplies its low four bits as one hex digit, 96 random bits in all.
    for (int i = 0; i < 24; ++i) b += kHex[rd() & 0x0F];
    return b;
}

MultipartBody buildMultipartBody(const std::vector<MultipartPart>& parts, std::string boundary) {
    // Only a generated boundary is checked against the parts and drawn again on a clash. One given
    // by the caller is used as it is, so the caller must know that it does not occur in the data.
    if (boundary.empty()) {
        do {
            boundary = makeMultipartBoundary();
        } while (boundaryOccursIn(parts, boundary));
    }
    MultipartBody mp;
    mp.contentType = "multipart/form-data; charset=utf-8; boundary=" + boundary;
    std::string& body = mp.body;
    for (const auto& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + dispositionParameter(part.name) + "\"";
        if (part.filename) body += "; filename=\"" + dispositionParameter(*part.filename) + "\"";
        body += "\r\n";
        if (!part.contentType.empty()) {
            std::string type = part.contentType;
            // Without its line breaks the type stays on one line and cannot end the part's header
            // block early.
            std::erase_if(type, [](char c) { return c == '\r' || c == '\n'; });
            body += "Content-Type: " + type + "\r\n";
        }
        body += "\r\n";
        body += part.data;
        // This line break belongs to the delimiter that follows, not to the data, so a part's
        // bytes come back unchanged even when they end in a line break themselves.
        body += "\r\n";
    }
    // The trailing "--" marks the end of the form; with no parts this line is the whole body.
    body += "--" + boundary + "--\r\n";
    return mp;
}

}  // namespace platform
