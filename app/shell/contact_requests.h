#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/account/city_server.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/group_members.h"  // requestGroupMembers, beside the contact database

// The city-server requests with which the shell brings the contact database
// up to date when a messaging event names a user or a group. Completions run
// on the main thread; no reply calls nothing, a failed reply ("result" 1,
// missing or unreadable) logs "获取失败" and calls nothing.

// A user's profile as a friend row (group "0"): account, name and avatar
// path from "model.user_account" (the asked account when the reply has
// none), "model.user_name" and "model.extend3".
void requestFriendProfile(const std::string& account, std::function<void(const ChatModel& profile)> onProfile);

// The contact rows of a reply: each element of "item", or the whole reply as
// the one row when "item" is a single object.
void requestContactRows(CityRequest request, std::function<void(std::vector<ChatModel> rows)> onRows);
