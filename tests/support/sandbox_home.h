#pragma once

#include <string>
#include <string_view>

// A fresh sandbox home for one test: creates a temporary folder, makes it the
// sandbox home (so the user defaults, the secure store and the settings read
// from it), and removes it again at the end. Settings overrides and
// registered defaults are cleared on both ends, so no test sees another's.
class SandboxHome {
public:
    SandboxHome();
    ~SandboxHome();
    SandboxHome(const SandboxHome&) = delete;
    SandboxHome& operator=(const SandboxHome&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative.
    std::string file(std::string_view relative) const;
    // Writes a file below the home (parent folders are created); false on
    // failure.
    bool write(std::string_view relative, std::string_view content) const;

private:
    std::string path_;
};
