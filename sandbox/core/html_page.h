#pragma once

#include <string>
#include <string_view>

#include "sandbox/core/request.h"

namespace sandbox {

// Text made safe to stand in an HTML page (& < > " ' escaped).
std::string htmlEscaped(std::string_view text);

// A small UTF-8 HTML page with a title and a body given as HTML.
Reply htmlPage(std::string_view title, std::string_view bodyHtml);

}  // namespace sandbox
