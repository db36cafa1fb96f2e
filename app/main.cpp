// The Vimbo program: chooses its home, reads its settings, launches the
// application (whose delegate starts the services and chooses the first
// screen) and runs the main loop, taking device-console commands from its
// input, until the input ends, `quit` comes or it is asked to stop (SIGINT,
// SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/common/qr_console_commands.h"
#include "app/common/web_console_commands.h"
#include "app/shell/app_delegate.h"
#include "app/shell/open_console_command.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/runtime/line_input.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"
#include "platform/ui/application.h"
#include "platform/ui/console/console.h"
#include "platform/ui/console/device_commands.h"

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
    "usage: Vimbo [--home DIR]\n"
    "  --home DIR  the sandbox home (default: $VIMBO_HOME, else the per-user data folder)\n"
    "Device-console commands are read from the standard input; type help for them.\n";

enum class Arguments { Run, Help, Wrong };

// Only --home DIR (or --home=DIR) and --help are known.
Arguments readArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return Arguments::Help;
        if (std::strcmp(arg, "--home") == 0) {
            if (i + 1 >= argc) return Arguments::Wrong;
            ++i;
            continue;
        }
        if (std::strncmp(arg, "--home=", 7) == 0 && arg[7] != '\0') continue;
        return Arguments::Wrong;
    }
    return Arguments::Run;
}

}  // namespace

int main(int argc, char** argv) {
    switch (readArguments(argc, argv)) {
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
    installStopSignals();

    auto& loop = platform::RunLoop::main();
    std::printf("Vimbo %s, home %s\n",
                platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue().c_str(),
                platform::Sandbox::home().c_str());
    std::fflush(stdout);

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
    ui::registerDeviceCommands(console);
    registerQRConsoleCommands(console);
    registerWebConsoleCommands(console);
    registerOpenConsoleCommand(console);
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
    application.terminate();

    std::printf("Vimbo: stopped\n");
    return 0;
}
