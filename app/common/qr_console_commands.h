#pragma once

namespace ui {
class Console;
}

// Device-console commands for the scan page:
//   scan-qr [FILE]       opens the scan page on the visible navigation
//                        controller (and holds the picture FILE up to the
//                        camera); the scanned text is printed when it comes
//   scan-picture FILE    holds a PNG or JPEG picture up to the camera
void registerQRConsoleCommands(ui::Console& console);
