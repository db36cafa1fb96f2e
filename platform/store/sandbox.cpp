/*
 * Decides where the application keeps its data, creates the standard folders there and hands out
 * their paths. The chosen home and a change counter live in one process-wide state behind a mutex.
 * A home can be set at launch from the command line; otherwise the first request for a path or the
 * counter picks one itself.
 */
#include "platform/store/sandbox.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

struct SandboxState {
    std::mutex mutex;
    std::string home;  // empty until set
    std::uint64_t generation = 0;
};

SandboxState& state() {
    static SandboxState s;
    return s;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool makeFolders(const std::filesystem::path& home) {
    std::error_code ec;
    for (const char* sub : {"Documents", "Library", "Library/Caches", "tmp"}) {
        std::filesystem::create_directories(home / sub, ec);
        // Also refuses a home where one of these names can't be used as a folder.
        if (ec || !std::filesystem::is_directory(home / sub, ec)) return false;
    }
    return true;
}

// Caller holds the mutex. With /srv as working folder, "data/../x/" becomes "/srv/x". Home and
// counter change only once the folders exist, so a failure keeps the previous home.
bool applyHome(SandboxState& s, const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::path home = std::filesystem::absolute(path, ec);
    if (ec) return false;
    home = home.lexically_normal();
    std::string text = home.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (!makeFolders(text)) return false;
    s.home = text;
    ++s.generation;
    return true;
}

// Caller holds the mutex.
const std::string& currentHome(SandboxState& s) {
    // No command line is known here, so --home counts only through setUp(). After a failure the
    // home stays empty and the next call tries again.
    if (s.home.empty()) applyHome(s, Sandbox::chooseHome(0, nullptr));
    return s.home;
}

}  // namespace

// The last non-null --home wins, then the environment, then the default. An empty "--home=" falls
// through to the environment.
std::string Sandbox::chooseHome(int argc, const char* const* argv) {
    std::string option;
    for (int i = 1; argv && i < argc; ++i) {
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc && argv[i + 1]) {
            option = argv[++i];
        } else if (std::strncmp(argv[i], "--home=", 7) == 0) {
            option = argv[i] + 7;
        }
    }
    if (!option.empty()) return option;
    std::string env = environment("VIMBO_HOME");
    if (!env.empty()) return env;
    return defaultHome();
}

// A relative XDG_DATA_HOME is ignored. Without any home folder, the user id in the /tmp name keeps
// users apart.
std::string Sandbox::defaultHome() {
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/vimbo";
    std::string user = environment("HOME");
    if (user.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) user = pw->pw_dir;
    }
    if (user.empty()) return "/tmp/vimbo-" + std::to_string(::getuid());
    return user + "/.local/share/vimbo";
}

bool Sandbox::setHome(const std::string& path) {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    return applyHome(s, path);
}

bool Sandbox::setUp(int argc, const char* const* argv) {
    return setHome(chooseHome(argc, argv));
}

std::string Sandbox::home() {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    return currentHome(s);
}

// Empty when no home could be made, so that no caller writes below "/".
static std::string below(const char* sub) {
    std::string h = Sandbox::home();
    return h.empty() ? h : h + sub;
}

std::string Sandbox::documentsPath() { return below("/Documents"); }
std::string Sandbox::libraryPath() { return below("/Library"); }
std::string Sandbox::cachesPath() { return below("/Library/Caches"); }
std::string Sandbox::tmpPath() { return below("/tmp"); }

std::uint64_t Sandbox::generation() {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    // Settles the home first, so a first call returns 1, not 0, when the folders can be made.
    currentHome(s);
    return s.generation;
}

}  // namespace platform
