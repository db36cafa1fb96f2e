#pragma once

namespace ui {

class Console;

// Device-console commands for routes and guidance:
//   navigate walk|drive PLACE|LAT LON  plans a route from the device's
//                      position (PLACE found by keyword), shows the
//                      navigation view and guides with spoken prompts
//   walk|drive route [KMH]   moves the device along the latest route
//   walk|drive LAT LON [KMH] moves the device straight to the point
//   walk|drive stop          stops moving
// The device moves a fix a second on the main loop's clock.
void registerNavigationCommands(Console& console);

}  // namespace ui
