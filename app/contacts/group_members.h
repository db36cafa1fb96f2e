#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/contacts/chat_model.h"

// The members of a group from the city server ("getgroupusers" of
// groupuser.cw with "model.group_code" and "model.user_id", the signed-in
// user's id): each element of "item", or the whole reply as the one member
// when "item" is a single object, each with the asked group's id. No reply
// calls nothing; a refused one ("result" 1, missing or unreadable) logs
// "获取失败" and calls nothing. The completion runs on the main thread.
void requestGroupMembers(const std::string& groupId, std::function<void(std::vector<ChatModel> members)> onMembers);

// getGroupInfo: the members as above, written to the contact database
// (updateGroupMeb under the group).
void refreshGroupMembers(const std::string& groupId);
