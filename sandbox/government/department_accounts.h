#pragma once

#include <string>

#include "sandbox/core/context.h"

namespace sandbox::government {

// The messaging account of a hall department and the name its chat shows,
// made in the hub when the hub lost it; false for an unknown department or
// a hub that refused the account.
bool hallDepartmentAccount(Context& context, const std::string& unitName, std::string& account, std::string& name);

}  // namespace sandbox::government
