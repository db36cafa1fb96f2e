/*
 * Adds two console commands that open the scanner page and hold picture files up to the camera
 * scene. The command handlers own the shared state, while the scanner's callback holds it weakly
 * and checks it before printing. When a file is given, scan-qr pushes the page first and shows the
 * picture last, so that the new scanner is there to receive it.
 */
#include "app/common/qr_console_commands.h"

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_qr_view_controller.h"
#include "platform/camera/camera_scene.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"

namespace {

// Shared by the two commands and owned by them: when the console goes, so
// does this, and a result that comes later prints nowhere.
struct QRConsoleState {
    // Borrowed, not owned; the scanner's callback reaches it only through a live state object.
    ui::Console* console = nullptr;
};

void showPicture(ui::Console& console, const std::string& path) {
    std::string error;
    std::size_t codes = 0;
    // No value means the file could not be read, with the reason in error. Zero is a valid answer:
    // the picture was read but reached no scanner.
    const std::optional<std::size_t> reached = platform::CameraScene::showPictureFile(path, &error, &codes);
    if (!reached) {
        console.error("cannot read " + path + ": " + error);
        return;
    }
    console.print("codes read: " + std::to_string(codes) + ", scanners reached: " + std::to_string(*reached));
}

}  // namespace

void registerQRConsoleCommands(ui::Console& console) {
    auto state = std::make_shared<QRConsoleState>();
    state->console = &console;
    std::weak_ptr<QRConsoleState> weak = state;

    console.addCommand(
        "scan-qr", "scan-qr [FILE.png]",
        "opens the QR-code scanner (and holds the picture FILE up to the camera)",
        [state, weak](ui::Console& c, const ui::ConsoleCommandLine& line) {
            auto nav = ui::Driver::visibleNavigationController();
            if (!nav) {
                c.error("no navigation controller on screen to open the scanner on");
                return;
            }
            auto scanner = std::make_shared<KQ_QRViewController>();
            // The page may outlive the console. A strong capture here would keep the state, and
            // its raw console pointer, alive beyond it.
            scanner->setQRUrlBlock([weak](const std::optional<std::string>& text) {
                if (auto s = weak.lock()) s->console->print("scanned: " + text.value_or("(no code)"));
            });
            nav->pushViewController(scanner, false);
            // Loads the view now instead of at first display, so what the page sets up on loading
            // exists before the picture is shown.
            scanner->loadViewIfNeeded();
            if (!line.args.empty()) showPicture(c, line.args.front());
        });

    console.addCommand("scan-picture", "scan-picture FILE.png",
                       "holds a PNG or JPEG picture (of a QR code) up to the camera",
                       [state](ui::Console& c, const ui::ConsoleCommandLine& line) {
                           if (line.args.size() != 1) {
                               c.error("usage: scan-picture FILE.png");
                               return;
                           }
                           showPicture(c, line.args.front());
                       });
}
