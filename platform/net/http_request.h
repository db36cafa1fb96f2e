#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One header line. Lists of headers keep the order they were written in;
// names compare without regard to case.
struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};
using HttpHeaders = std::vector<HttpHeader>;

// The first value of `name` (case-insensitive), or nullopt.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// One field of a URL-encoded form, sent in list order.
struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField&) const = default;
};

// One part of a multipart form. A part without a file name is a plain field;
// an empty content type leaves the part's Content-Type line out.
struct MultipartPart {
    std::string name;
    std::optional<std::string> filename;
    std::string contentType;
    std::string data;  // raw bytes
};

// Transport options that most requests leave alone.
struct HttpTransportOptions {
    // false: the connection is closed after this request instead of being
    // kept for the next one to the same host.
    bool reuseConnection = true;
    long maxRedirects = 10;  // only when redirects are followed
    // Extra certificate authorities (PEM file) trusted besides the system's.
    // Verification itself is always on.
    std::string caFile;
};

// What to send. Plain data: build it with the factories or field by field.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;  // raw bytes, sent as they are
    // Overall limit for the whole exchange, connecting included. 0 or less:
    // no limit.
    double timeoutSeconds = 60.0;
    // Off by default: a 3xx comes back as the reply.
    bool followRedirects = false;
    HttpTransportOptions transport;
    // Fraction of the body sent (0..1). Asynchronous requests report it on
    // the main queue, synchronous ones on the calling thread. Reports are
    // thinned out to steps of about one per cent.
    std::function<void(double)> onUploadProgress;

    static HttpRequest get(std::string url);
    // The body goes out exactly as given; no Content-Type (or any other
    // header) is added unless `headers` carries it.
    static HttpRequest postRaw(std::string url, std::string body, HttpHeaders headers = {});
    // application/x-www-form-urlencoded; each value escaped once.
    static HttpRequest postForm(std::string url, const std::vector<FormField>& fields);
    // multipart/form-data; an empty boundary picks a random one.
    static HttpRequest postMultipart(std::string url, const std::vector<MultipartPart>& parts,
                                     std::string boundary = {});

    void setHeader(std::string name, std::string value);  // replaces any of that name
};

// Form-value escaping: A-Z a-z 0-9 - . _ stay, every other byte becomes %XX
// (upper case); a space is %20.
std::string formEscape(std::string_view value);
// name=escaped(value) joined with '&', in order. Names are sent as they are.
std::string formEncode(const std::vector<FormField>& fields);

struct MultipartBody {
    std::string contentType;  // multipart/form-data; charset=utf-8; boundary=…
    std::string body;
};
MultipartBody buildMultipartBody(const std::vector<MultipartPart>& parts, std::string boundary = {});
// A fresh random boundary that will not occur in ordinary data.
std::string makeMultipartBoundary();

}  // namespace platform
