/*
 * Pairs the messaging service's error codes with readable text and builds the Error values that
 * carry both. Error::make() stores the code as a plain int and, when the caller gives no text,
 * asks describe() for the default one.
 */
#include "platform/messaging/error.h"

namespace platform::im {

Error Error::make(ErrorCode code, std::string description) {
    Error e;
    e.code = static_cast<int>(code);
    // An empty description selects the default: make(NotFound) reads "Not found", while
    // make(NotFound, "No such file") keeps the caller's words.
    e.description = description.empty() ? describe(code) : std::move(description);
    return e;
}

std::string describe(ErrorCode code) {
    switch (code) {
    case ErrorCode::NotLoggedIn: return "Not logged in";
    case ErrorCode::ConnectionFailed: return "Cannot connect to the server";
    case ErrorCode::ServerTimeout: return "The server did not answer in time";
    case ErrorCode::AuthenticationFailed: return "Invalid account name or password";
    case ErrorCode::SessionExpired: return "The session has ended";
    case ErrorCode::AccountExists: return "The account name is already taken";
    case ErrorCode::RecordTooShort: return "The recording is too short";
    case ErrorCode::InvalidAccountName: return "Invalid account name";
    case ErrorCode::InvalidArgument: return "Invalid argument";
    case ErrorCode::NotFound: return "Not found";
    case ErrorCode::PermissionDenied: return "Only the group owner may do this";
    case ErrorCode::NotGroupMember: return "Not a member of the group";
    case ErrorCode::GroupFull: return "The group is full";
    case ErrorCode::AlreadyMember: return "Already a member of the group";
    case ErrorCode::ReceiverQueueFull: return "The receiver has too many unread messages waiting";
    case ErrorCode::StoreFailed: return "The local store failed";
    case ErrorCode::FileFailed: return "The file could not be read or written";
    case ErrorCode::DownloadFailed: return "The download failed";
    case ErrorCode::RecordFailed: return "Recording failed";
    case ErrorCode::PlaybackFailed: return "Playback failed";
    case ErrorCode::CallFailed: return "The call failed";
    case ErrorCode::CallPeerUnavailable: return "The other party cannot be reached";
    }
    // Reached when the value matches no enumerator, as when an int such as 1 was cast to
    // ErrorCode. As the switch has no default label, a compiler can warn when a new enumerator is
    // added without a text.
    return "Unknown error";
}

}  // namespace platform::im
