#pragma once

#include <string>
#include <string_view>

namespace sandbox {

struct Context;

// The deployment's time zone, in which the servers write their local times:
// the application's shipped setting "timeZone" in `resourceDir`, else (no
// file, no key, no such zone) the process's default zone.
std::string deploymentTimeZone(const std::string& resourceDir);

// Now (the real clock) in the context's zone, in an ICU date pattern
// ("yyyy-MM-dd HH:mm:ss").
std::string localTime(const Context& context, std::string_view pattern);

}  // namespace sandbox
