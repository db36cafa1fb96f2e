#pragma once

namespace ui {
class Console;
}

namespace platform::payapps {

// `pay-app success|cancel|fail|processing`: answers the payment app that
// waits (platform/payapps/pay_apps.h).
void registerPayAppCommand(ui::Console& console);

}  // namespace platform::payapps
