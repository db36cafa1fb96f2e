/*
 * Keeps one admin token per data folder: a well-formed one on disk is reused, anything else is
 * replaced by a new random one. Both ways end at the redactor before the token is returned.
 */
#include "sandbox/core/admin_token.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/log/redactor.h"
#include "platform/store/atomic_file.h"
#include "platform/text/text_utils.h"
#include "sandbox/core/password_hash.h"

namespace fs = std::filesystem;

namespace sandbox {

namespace {

constexpr const char* kTokenFile = "admin-token";
constexpr std::size_t kTokenBytes = 32;

// Two lowercase hex digits per byte, so exactly 64 characters; uppercase digits are refused.
bool isToken(const std::string& text) {
    if (text.size() != 2 * kTokenBytes) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string loadOrMakeAdminToken(const std::string& dataDir) {
    const fs::path folder(dataDir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    const fs::path file = folder / kTokenFile;
    std::string token;
    // The file ends in a newline, which must be trimmed: at 65 characters the token would fail
    // isToken and be replaced at every start. An unreadable file leaves the token empty, which
    // also leads to a new one.
    if (auto kept = platform::readFile(file.string())) token = platform::trimWhitespace(*kept);
    if (!isToken(token)) {
        auto made = randomSecret(kTokenBytes);
        if (!made) throw std::runtime_error("no random source for the admin token");
        token = *made;
        if (!platform::writeFileAtomically(file.string(), token + "\n", 0600))
            throw std::runtime_error("cannot write " + file.string());
    } else {
        // A copy or an editor may have widened it: the owner alone reads it.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    }
    platform::Redactor::shared().registerSecret(token);
    return token;
}

}  // namespace sandbox
