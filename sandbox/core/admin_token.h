#pragma once

#include <string>

namespace sandbox {

// The sandbox's admin token: the one secret that lets a connection script
// the messaging server (register, remove, inject …). Made at the first start
// of a data folder, kept in "<data>/admin-token" readable by the owner alone
// and handed to the program through the settings that `--settings` prints
// ("messagingAdminToken"). Registered with the log's redactor as it is read,
// so it never shows in a log. Throws std::runtime_error when the file can
// be neither read nor made.
std::string loadOrMakeAdminToken(const std::string& dataDir);

}  // namespace sandbox
