// Kept apart from the text rules of hall_dial.cpp, which the fuzz build
// compiles without the UI toolkit.
#include "app/hall/hall_dial.h"
#include "platform/ui/application.h"

namespace HallDial {

bool dial(std::string_view number) {
    const std::string digits = dialable(number);
    if (digits.empty()) return false;
    return ui::Application::shared().openURL(std::string(kScheme) + digits);
}

}  // namespace HallDial
