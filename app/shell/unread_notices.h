#pragma once

#include <functional>
#include <memory>
#include <string>

class CityServerReply;

// Asks the city server for the user's unread notice counts ("getmessagenum").
// `done` gets a successful reply while `owner` lives; a refused one is
// logged, and nothing happens once the owner has gone.
void requestUnreadNotices(const std::string& userid, std::weak_ptr<void> owner,
                          std::function<void(const CityServerReply& reply)> done);
