#pragma once

#include <optional>
#include <string>

#include "sandbox/core/context.h"
#include "sandbox/core/request.h"
#include "sandbox/core/residents.h"

namespace sandbox::government {

// The resident of the request's "userToken"; without one (missing, empty or
// unknown) none, and `refusal` holds the hall's failure reply.
std::optional<Resident> signedIn(const Request& request, Context& context, Reply& refusal);

// The local time as the hall's records show it ("2026-01-31 09:05:00"), in
// the deployment's zone.
std::string nowText(const Context& context);

}  // namespace sandbox::government
