#pragma once

#include <functional>
#include <memory>
#include <string>

class CityServerReply;

// The counts of a "getmessagenum" reply as texts: the unread notices
// ("model.readnum") and the replies their sender has not seen
// ("model.replyNum"); a missing, null, "NULL" or "null" count is empty.
struct UnreadNoticeCounts {
    std::string unread;
    std::string replies;
};
UnreadNoticeCounts readUnreadNoticeCounts(const CityServerReply& reply);

// Asks the city server for the user's unread notice counts ("getmessagenum").
// `done` gets a successful reply while `owner` lives; a refused one is
// logged, and nothing happens once the owner has gone.
void requestUnreadNotices(const std::string& userid, std::weak_ptr<void> owner,
                          std::function<void(const CityServerReply& reply)> done);
