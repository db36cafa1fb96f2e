/*
 * Gives a test its own home folder under TMPDIR, or under /tmp when that is unset or empty. The
 * constructor creates the folder, makes it the platform home and then drops stored state; the
 * destructor drops that state again before deleting the folder. An empty path_ means no folder was
 * created.
 */
#include "tests/support/sandbox_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/store/sandbox.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"

namespace {

void forgetStoredState() {
    platform::UserDefaults::resetStandard();
    platform::SecureStore::resetShared();
    platform::Settings::shared().clearOverrides();
    platform::Settings::shared().reload();
}

}  // namespace

SandboxHome::SandboxHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimbo-home-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    } else {
        ADD_FAILURE() << "cannot create a temporary sandbox home from " << pattern;
        return;
    }
    if (!platform::Sandbox::setHome(path_)) ADD_FAILURE() << "cannot use " << path_ << " as home";
    // Runs after setHome so that the reload reads from the new home.
    forgetStoredState();
}

SandboxHome::~SandboxHome() {
    forgetStoredState();
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string SandboxHome::file(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
}

bool SandboxHome::write(std::string_view relative, std::string_view content) const {
    std::filesystem::path target = file(relative);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A parent folder that could not be created surfaces here, because the open then fails and the
    // stream tests false.
    return static_cast<bool>(out);
}
