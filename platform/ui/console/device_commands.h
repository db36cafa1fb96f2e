#pragma once

namespace ui {

class Console;

// Device-console commands that play the outside world to the SDK stand-ins:
//   push TYPE CONTENT   a custom push message with "content_type" TYPE
//   location LAT LON    the device's position
//   map LAT LON         drags the map on screen to that centre
//   geocode LAT LON ADDRESS  the reverse geocoder's answer for that point
//   scan TEXT           a QR code held up to the running camera
//   hub COMMAND ...     the messaging server (accounts, connections, events)
//   web tap|type|eval   the page on screen (web_commands.h)
//   defaults KEY        a user-defaults value ("(secret)" for a key of the
//                       credential store)
void registerDeviceCommands(Console& console);

}  // namespace ui
