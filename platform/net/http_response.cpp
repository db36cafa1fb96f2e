/*
 * Gives each transport error code a short fixed phrase. The views refer to string literals, so
 * they stay valid for the whole run of the program.
 */
#include "platform/net/http_response.h"

namespace platform {

std::string_view toString(HttpErrorCode code) {
    switch (code) {
        case HttpErrorCode::InvalidUrl: return "invalid URL";
        case HttpErrorCode::UnsupportedScheme: return "unsupported URL scheme";
        case HttpErrorCode::InvalidRequest: return "invalid request";
        case HttpErrorCode::CouldNotResolveHost: return "could not resolve host";
        case HttpErrorCode::CouldNotConnect: return "could not connect";
        case HttpErrorCode::TimedOut: return "timed out";
        case HttpErrorCode::TlsFailure: return "TLS failure";
        case HttpErrorCode::TooManyRedirects: return "too many redirects";
        case HttpErrorCode::ConnectionLost: return "connection lost";
        case HttpErrorCode::Other: return "transfer failed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it reads
    // the same as Other.
    return "transfer failed";
}

}  // namespace platform
