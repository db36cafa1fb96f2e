// The Vimbo program: chooses its home, reads its settings and runs the main
// loop until its input ends or it is asked to stop (SIGINT, SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/runtime/line_input.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"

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

}  // namespace

int main(int argc, char** argv) {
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

    platform::LineInput::start(
        STDIN_FILENO,
        [](const std::string& line) { platform::logDebug("console: " + line); },
        [&loop] { loop.stop(); });
    loop.run();

    std::printf("Vimbo: stopped\n");
    return 0;
}
