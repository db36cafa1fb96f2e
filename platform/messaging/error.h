#pragma once

#include <optional>
#include <string>

namespace platform::im {

// Error codes of the messaging service. The 100x codes are the ones callers
// branch on; the others are ours and only their descriptions are shown.
enum class ErrorCode : int {
    NotLoggedIn = 1002,           // no session (logging off then counts as done)
    ConnectionFailed = 1003,      // the server cannot be reached
    ServerTimeout = 1004,         // the server did not answer in time
    AuthenticationFailed = 1005,  // wrong account name or password, or a session taken by a login elsewhere
    SessionExpired = 1006,        // the server keeps no session for the account: a new login may follow
    AccountExists = 1007,         // registering a name that is taken
    RecordTooShort = 1030,        // a voice recording shorter than the minimum
    InvalidAccountName = 1100,    // not usable as an account (and file) name
    InvalidArgument = 1101,
    NotFound = 1200,              // no such account, group, message or file
    PermissionDenied = 1201,      // an owner-only operation by someone else
    NotGroupMember = 1202,
    GroupFull = 1203,
    AlreadyMember = 1204,
    ReceiverQueueFull = 1205,     // the receiver keeps as much unread as the server holds for one account
    StoreFailed = 1300,           // the local store could not be read or written
    FileFailed = 1301,            // an attachment file could not be read or written
    DownloadFailed = 1400,
    RecordFailed = 1401,          // recording could not start or no recording runs
    PlaybackFailed = 1402,
    CallFailed = 1500,
    CallPeerUnavailable = 1501,
};

struct Error {
    int code = 0;
    std::string description;

    static Error make(ErrorCode code, std::string description = {});
    bool is(ErrorCode c) const { return code == static_cast<int>(c); }
};

// The default description of a code.
std::string describe(ErrorCode code);

using OptionalError = std::optional<Error>;

}  // namespace platform::im
