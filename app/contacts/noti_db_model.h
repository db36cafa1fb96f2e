#pragma once

#include <optional>
#include <string>

// One handled friend request of the handled-request file.
struct NotiDBModel {
    std::optional<std::string> useraccount;  // the other party's messaging account
    std::optional<std::string> image;        // the other party's avatar path
    std::optional<std::string> username;     // name shown
    std::optional<std::string> content;      // text shown
    // "0" the user accepted, "1" the user rejected, "2" the other party
    // accepted the user's request, "3" the other party rejected it.
    std::optional<std::string> type;
    std::optional<std::string> userid;       // the owning user's city-server id

    bool operator==(const NotiDBModel&) const = default;
};
