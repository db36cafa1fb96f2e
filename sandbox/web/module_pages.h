#pragma once

#include <string>
#include <string_view>

namespace sandbox::web {

// The script of the sandbox's pages that posts a message to the
// application's web container (its native bridge object, when the page is
// shown in the application): post(name, userInfo).
std::string bridgeScript();

// A button that posts `userInfo` (a script object literal) through it.
std::string bridgeButton(std::string_view label, std::string_view userInfo);

}  // namespace sandbox::web
