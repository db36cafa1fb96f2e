#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The application's folders, as on the phone: Documents, Library,
// Library/Caches and tmp under one home directory.
//
// The home is chosen once at start-up (chooseHome); tests point it at a fresh
// temporary folder for each case. Until a home is set, the first query
// applies the start-up rule without command-line options. All functions are
// safe from any thread.
class Sandbox {
public:
    // The home that the rule picks: the option `--home DIR` (or
    // `--home=DIR`), else the environment variable VIMBO_HOME, else the
    // per-user data folder (defaultHome). Empty values are skipped.
    static std::string chooseHome(int argc, const char* const* argv);
    // $XDG_DATA_HOME/vimbo when XDG_DATA_HOME is an absolute path, else
    // ~/.local/share/vimbo.
    static std::string defaultHome();

    // Makes `path` the home and creates the folders below it. A relative path
    // is made absolute. Returns false, leaving the old home in place, when
    // the folders cannot be created.
    static bool setHome(const std::string& path);
    // setHome(chooseHome(argc, argv)).
    static bool setUp(int argc, const char* const* argv);

    // Empty (and so are the folders below) only when no home could be made.
    static std::string home();
    static std::string documentsPath();
    static std::string libraryPath();
    static std::string cachesPath();
    static std::string tmpPath();

    // Changes each time the home is set; stores that cache files of the home
    // compare it to notice a new home and reload.
    static std::uint64_t generation();
};

}  // namespace platform
