#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/account/city_server.h"

// The signed-in user's contact-remark database: a whole SQLite file that the
// city server keeps per user and the chat store reads as "<userid>.db" in the
// chat-store folder (ChatDBManager::getChatModelUrl).
//
// "getremark" names the file's path below the city server's base address; a
// GET fetches it. The fetched bytes replace the old file only when the reply
// has status 200 and the bytes are a sound SQLite database: they are written
// to a temporary file beside the old one, checked there and renamed over it.
// Any failure leaves the old file as it was. The file is never opened for
// writing or queried beyond the integrity check before it is in place.
// Main thread only.
class ContactRemarkDownload {
public:
    enum class Outcome {
        Replaced,
        NoFileName,      // no user, or a user id that is not a plain file name
        NoReply,         // "getremark" got no reply
        RequestFailed,   // "getremark" answered failure
        AddressRefused,  // no file path, or one that leaves the city server
        TransferFailed,  // the GET got no reply
        BadStatus,       // a reply status other than 200
        Empty,           // no bytes
        NotDatabase,     // the bytes do not start with the SQLite header
        Corrupt,         // the file does not open or fails the integrity check
        WriteFailed,     // the folder, the temporary file or the rename failed
    };
    using Completion = std::function<void(Outcome)>;

    // The 16 bytes every SQLite 3 database file starts with.
    static constexpr std::string_view kSQLiteHeader{"SQLite format 3\0", 16};

    // "getremark" for the signed-in user, then downLoadDBFile with the path it
    // names, joined onto the city server's base. The user and the file are
    // taken now, so a later change of user cannot redirect the bytes.
    static void requestBuddyInfo(Completion completion = {});
    // One GET of `address`; a usable reply replaces the file at `path`.
    static void downLoadDBFile(const std::string& address, const std::string& path, Completion completion = {});

    // Checks `bytes` in a temporary file beside `path` and renames it over
    // `path`; the folder is created when missing. Synchronous.
    static Outcome replaceRemarkFile(const std::string& path, std::string_view bytes);
    // Whether the file opens as an SQLite database and passes
    // "PRAGMA quick_check". Opened read-only and immutable, in defensive
    // mode, with triggers, views and the schema's functions off, so nothing
    // the file carries runs.
    static bool passesQuickCheck(const std::string& path);
};

const char* toString(ContactRemarkDownload::Outcome outcome);
