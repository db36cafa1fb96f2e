#pragma once

#include <string>

namespace ui {

// The text of the first <title> element of an HTML text, entities decoded
// and runs of blanks collapsed to one space; "" without one.
std::string htmlTitle(const std::string& html);

}  // namespace ui
