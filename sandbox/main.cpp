// vimbo-sandbox: the operator's servers on 127.0.0.1 for trying the program.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "platform/value/value.h"
#include "sandbox/city/phone_book_sample.h"
#include "sandbox/core/residents.h"
#include "sandbox/map/traffic.h"
#include "sandbox/sandbox.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

std::string defaultDataDir() {
    if (const char* env = std::getenv("VIMBO_SANDBOX_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/vimbo-sandbox";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) return "/tmp/vimbo-sandbox-" + std::to_string(::getuid());
    return home + "/.local/share/vimbo-sandbox";
}

void printHelp() {
    std::cout << "usage: vimbo-sandbox [--data DIR] [--port N] [--reset] [--traffic-at HH:MM] [--settings] [--address-book] [--help]\n"
                 "\n"
                 "Serves the operator's servers (city, identity, web, …) on 127.0.0.1 for Vimbo.\n"
                 "  --data DIR   state folder (default $VIMBO_SANDBOX_DIR or " << defaultDataDir() << ")\n"
                 "  --port N     HTTP port (default " << sandbox::Sandbox::kDefaultPort
              << "; 0 = any free port); the messaging server uses N+1\n"
                 "  --reset      start over with fresh sample data\n"
                 "  --traffic-at HH:MM  the map service's traffic is that of this time of day (China time)\n"
                 "  --settings   print the settings.json that points Vimbo at this sandbox, and exit\n"
                 "  --address-book  print a sample phone book for a program's home\n"
                 "               (Library/AddressBook/people.json), and exit\n"
                 "\n"
                 "Sample residents (account / phone / password):\n";
    for (const auto& r : sandbox::sampleResidents())
        std::cout << "  " << r.account << " / " << r.phone << " / " << r.password << "  " << r.name << "\n";
    std::cout << "\nNo SMS leaves the sandbox: every verification code it sends is 123456.\n"
                 "A house's application code (\"我的小区\" → a community → \"申请开通\") is written to the\n"
                 "sandbox's log as the owner's SMS.\n";
}

std::optional<int> parsePort(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    sandbox::Sandbox::Options options;
    options.dataDir = defaultDataDir();
    bool printSettings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--reset") {
            options.reset = true;
        } else if (arg == "--settings") {
            printSettings = true;
        } else if (arg == "--address-book") {
            std::cout << sandbox::city::samplePhoneBook().toJSON(true) << "\n";
            return 0;
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--traffic-at" && i + 1 < argc) {
            options.trafficMinute = sandbox::map::readClockTime(argv[++i]);
            if (!options.trafficMinute) {
                std::cerr << "vimbo-sandbox: bad time " << argv[i] << " (HH:MM)\n";
                return 2;
            }
        } else if (arg == "--port" && i + 1 < argc) {
            auto port = parsePort(argv[++i]);
            if (!port) {
                std::cerr << "vimbo-sandbox: bad port " << argv[i] << "\n";
                return 2;
            }
            options.port = *port;
        } else {
            std::cerr << "vimbo-sandbox: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    if (printSettings) {
        std::cout << sandbox::Sandbox::settingsFor(options.port, sandbox::Sandbox::defaultMessagingPort(options.port))
                         .toJSON(true)
                  << "\n";
        return 0;
    }
    try {
        sandbox::Sandbox box(options);
        if (!box.start()) {
            std::cerr << "vimbo-sandbox: cannot listen on 127.0.0.1:" << options.port << "\n";
            return 1;
        }
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::cout << "vimbo-sandbox: serving on " << box.address() << ", messaging on 127.0.0.1:" << box.messagingPort()
                  << " (data " << options.dataDir << ")" << std::endl;
        while (!stopRequested) ::pause();
        box.stop();
        std::cout << "vimbo-sandbox: stopped" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "vimbo-sandbox: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
