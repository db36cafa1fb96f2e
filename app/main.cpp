// The Vimbo program: chooses its home, reads its settings, launches the
// application (whose delegate starts the services and chooses the first
// screen) and runs the main loop, taking device-console commands from its
// input, until the input ends, `quit` comes or it is asked to stop (SIGINT,
// SIGTERM).
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

#include "app/chat/frame/call/call_console_commands.h"
#include "app/wallet/pay/pay_console_commands.h"
#include "app/common/qr_console_commands.h"
#include "app/common/web_console_commands.h"
#include "app/shell/app_delegate.h"
#include "app/shell/open_console_command.h"
#include "framework/zkvimbo.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/date/time_zone_setting.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/map/traffic_source.h"
#include "platform/mapsearch/service_traffic.h"
#include "platform/runtime/line_input.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"
#include "platform/ui/application.h"
#include "platform/payapps/pay_app_console.h"
#include "platform/ui/console/console.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/ui/console/device_commands.h"
#include "platform/ui/console/navigation_commands.h"
#include "platform/ui/view_server/device_view_server.h"
#include "platform/web/browser.h"

namespace {

void onStopSignal(int) { platform::RunLoop::requestStopFromSignal(); }

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A peer that hangs up must fail the write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
}

constexpr const char* kUsage =
    "usage: Vimbo [--home DIR] [--view PORT]\n"
    "  --home DIR   the sandbox home (default: $VIMBO_HOME, else the per-user data folder)\n"
    "  --view PORT  serve the device view (the phone's display in a browser page) on 127.0.0.1:PORT\n"
    "               (0: a free port); the address is printed\n"
    "Device-console commands are read from the standard input; type help for them.\n";

enum class Arguments { Run, Help, Wrong };

// A port number 0 to 65535.
std::optional<int> readPort(const char* text) {
    int port = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, port);
    if (text == end || ec != std::errc() || stop != end || port < 0 || port > 65535) return std::nullopt;
    return port;
}

// --home DIR (or --home=DIR), --view PORT (or --view=PORT) and --help.
Arguments readArguments(int argc, char** argv, std::optional<int>& viewPort) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return Arguments::Help;
        if (std::strcmp(arg, "--home") == 0) {
            if (i + 1 >= argc) return Arguments::Wrong;
            ++i;
            continue;
        }
        if (std::strncmp(arg, "--home=", 7) == 0 && arg[7] != '\0') continue;
        const char* port = nullptr;
        if (std::strcmp(arg, "--view") == 0) {
            if (i + 1 >= argc) return Arguments::Wrong;
            port = argv[++i];
        } else if (std::strncmp(arg, "--view=", 7) == 0) {
            port = arg + 7;
        }
        if (port) {
            viewPort = readPort(port);
            if (!viewPort) return Arguments::Wrong;
            continue;
        }
        return Arguments::Wrong;
    }
    return Arguments::Run;
}

// The program's own console commands, in the standard input's console and
// the device view's.
void addProgramCommands(ui::Console& console) {
    ui::registerDeviceCommands(console);
    ui::registerNavigationCommands(console);
    registerQRConsoleCommands(console);
    registerWebConsoleCommands(console);
    registerOpenConsoleCommand(console);
    registerCallConsoleCommands(console);
    registerPayConsoleCommands(console);
    platform::payapps::registerPayAppCommand(console);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> viewPort;
    switch (readArguments(argc, argv, viewPort)) {
        case Arguments::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Arguments::Wrong:
            std::fputs(kUsage, stderr);
            return 2;
        case Arguments::Run:
            break;
    }
    if (!platform::Sandbox::setUp(argc, argv)) {
        std::fprintf(stderr, "Vimbo: cannot make the home folder %s\n",
                     platform::Sandbox::chooseHome(argc, argv).c_str());
        return 1;
    }
    platform::Settings::shared().reload();
    // The device's one time zone, before any clock is read.
    platform::applyTimeZoneSetting();
    installStopSignals();
    // Pages show in the browser engine unless VIMBO_WEB_ENGINE=off (the
    // test runs of other subsystems, which read pages as text).
    const char* engine = std::getenv("VIMBO_WEB_ENGINE");
    platform::web::Browser::setEnabled(!engine || std::strcmp(engine, "off") != 0);

    auto& loop = platform::RunLoop::main();
    std::printf("Vimbo %s, home %s\n",
                platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue().c_str(),
                platform::Sandbox::home().c_str());
    std::fflush(stdout);

    // The places of the city the stand-in geocoder knows from the start
    // (the console's `geocode` adds more).
    if (auto table = platform::Bundle::main().pathForResource("geocode_table", "json"))
        platform::ReverseGeocoder::loadAnswers(*table);
    // Maps showing traffic ask the map service for the states in sight.
    platform::map::TrafficSource::setShared(platform::mapsearch::ServiceTrafficSource::create());

    auto& application = ui::Application::shared();
    application.setDelegate(std::make_shared<AppDelegate>());
    application.launch();

    ui::Console console([](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
    const bool interactive = isatty(STDIN_FILENO) == 1;
    // A piped script shows each command before what it printed.
    console.setEcho(!interactive);
    console.setQuitHandler([&loop] { loop.stop(); });
    addProgramCommands(console);
    // What the phone says aloud, the program prints.
    platform::speech::SpeechSynthesizer::setSpokenObserver(
        [&console](const std::string& text) { console.print("spoke: " + text); });

    std::unique_ptr<ui::DeviceViewServer> view;
    if (viewPort) {
        std::string error;
        view = ui::DeviceViewServer::start(
            *viewPort,
            [&loop](ui::Console& viewConsole) {
                addProgramCommands(viewConsole);
                viewConsole.setQuitHandler([&loop] { loop.stop(); });
            },
            &error);
        if (!view) {
            std::fprintf(stderr, "Vimbo: %s\n", error.c_str());
            application.terminate();
            return 1;
        }
        std::printf("device view: open %s in a browser\n", view->address().c_str());
        std::fflush(stdout);
    }
    if (interactive) {
        console.print("Type help for the commands.");
        console.printScreen();
    } else {
        console.markScreenSeen();
    }

    platform::LineInput::start(
        STDIN_FILENO, [&console](const std::string& line) { console.feed(line); },
        [&console] { console.endOfInput(); });
    loop.run();
    view.reset();
    platform::map::TrafficSource::setShared(nullptr);
    // A framework registration or favourite upload still out writes its
    // outcome before the stores are put away.
    ZKPubSharedService::joinRegistrationThreads();
    ZKBikeDoworkViewStartController::waitForBackgroundWork();
    ZKFavouritePointUploads::waitForUploads();
    application.terminate();
    // The browser and its profile go with the program.
    platform::web::Browser::shutDown();

    std::printf("Vimbo: stopped\n");
    return 0;
}
