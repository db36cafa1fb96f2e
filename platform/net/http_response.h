#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_request.h"

namespace platform {

// A reply from the server, whatever its status: a 404 or a 500 with an HTML
// page is a reply, not a failure.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // of the last reply when redirects were followed
    std::string body;     // raw bytes
    std::string url;      // where the reply came from (after redirects)

    std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
    bool isSuccess() const { return status >= 200 && status < 300; }
};

// Why no reply came back. Only the transport fails this way.
enum class HttpErrorCode {
    InvalidUrl,           // empty, unparsable
    UnsupportedScheme,    // anything but http and https
    InvalidRequest,       // a method or header that cannot be sent
    CouldNotResolveHost,
    CouldNotConnect,      // refused, unreachable
    TimedOut,
    TlsFailure,           // handshake or certificate verification
    TooManyRedirects,
    ConnectionLost,       // the server closed or reset the connection mid-exchange
    Other,
};

std::string_view toString(HttpErrorCode code);

struct HttpError {
    HttpErrorCode code = HttpErrorCode::Other;
    std::string message;   // readable, names the cause
    int transportCode = 0; // the underlying library's code, for logs; 0 when ours
};

// Exactly one of the two is set.
struct HttpResult {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;

    bool ok() const { return response.has_value(); }
    static HttpResult success(HttpResponse r) { return HttpResult{std::move(r), std::nullopt}; }
    static HttpResult failure(HttpError e) { return HttpResult{std::nullopt, std::move(e)}; }
};

}  // namespace platform
