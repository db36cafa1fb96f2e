#pragma once

#include <memory>
#include <string>

namespace ui {
class AlertView;
}

// The application's plain message alert: no title, the message, no
// delegate and one "OK" button. The alert shown, or empty when called off the
// main thread: the alert is then shown from the main loop instead.
std::shared_ptr<ui::AlertView> alertWithMessage(const std::string& message);
