#pragma once

#include <string>

#include "platform/messaging/group.h"

// The signed-in messaging account ("username" of the login information of
// the shared client; empty without one).
std::string signedInMessagingAccount();

// Whether that account owns the group.
bool ownsGroup(const platform::im::Group& group);
