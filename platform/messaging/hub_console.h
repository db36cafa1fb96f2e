#pragma once

#include <string>
#include <string_view>

#include "platform/messaging/hub.h"

namespace platform::im {

// One line of the hub's console language, for the device console and tests:
//   register NAME PASSWORD     remove NAME        accounts
//   drop NAME                  restore NAME       online NAME
//   fail-download COUNT [PATH] pending NAME
//   inject NAME EVENT [JSON]   (the push's payload; {} when left out)
// Answers "ok", a result, or "error: ..." (never throws).
std::string runHubCommand(Hub& hub, std::string_view line);

// The operation a messaging server process serves the same language by.
inline constexpr const char* kHubCommandOperation = "hubCommand";

// Runs the line on the hub behind `transport`: at once for the in-process
// hub, else as a request to the server process, which takes it only with its
// admin token (`adminToken`, kept out of the log), waiting up to `timeout`
// seconds for its answer.
std::string runHubCommand(Transport& transport, std::string_view line, const std::string& adminToken,
                          double timeout = 10.0);

}  // namespace platform::im
