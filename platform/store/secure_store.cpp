/*
 * Keeps secrets in memory as one Value object and rewrites the whole file on each change. Public
 * calls take mutex_, then run ensureLoaded, which fills path_ and entries_ for the current home.
 * Changes are built on a copy and go through writeLocked, which replaces entries_ only once the
 * file is written.
 */
#include "platform/store/secure_store.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"

namespace platform {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string parentFolder(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Makes the folder owner-only, also when it was there with wider permissions.
// Only the last step is created: a home whose Library is gone stays gone.
bool prepareFolder(const std::string& folder) {
    // EEXIST also covers a plain file of that name, hence the S_ISDIR check that follows.
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & 07777) == kFolderMode || ::chmod(folder.c_str(), kFolderMode) == 0;
}

}  // namespace

SecureStore& SecureStore::shared() {
    static SecureStore store;
    return store;
}

// Clearing the flag is enough: ensureLoaded rebuilds path_ and entries_ whenever loaded_ is false.
void SecureStore::resetShared() {
    SecureStore& s = shared();
    std::lock_guard lock(s.mutex_);
    s.loaded_ = false;
}

void SecureStore::ensureLoaded() {
    // Read before the path: if the home changes in between, the older number is recorded and the
    // next call reloads. The other order could mark an outdated path as current.
    std::uint64_t generation = Sandbox::generation();
    if (loaded_ && generation == homeGeneration_) return;
    std::string library = Sandbox::libraryPath();
    path_ = library.empty() ? library : library + "/Keychain/credentials";
    homeGeneration_ = generation;
    loaded_ = true;
    entries_ = Value::object();
    if (path_.empty()) return;

    auto text = readFile(path_);
    if (!text) return;
    if (auto stored = Value::unarchive(*text); stored && stored->isObject()) {
        entries_ = std::move(*stored);
        // Tighten a file that was left readable by others.
        ::chmod(path_.c_str(), kFileMode);
        return;
    }
    // Reached for text that does not unarchive or is not an object. The rename keeps that content
    // from being overwritten by the next set, which starts from empty entries.
    std::string aside = path_ + ".corrupt";
    std::fprintf(stderr, "secure store: %s is unreadable; moved to %s\n", path_.c_str(),
                 aside.c_str());
    std::rename(path_.c_str(), aside.c_str());
}

bool SecureStore::writeLocked(const Value& next) {
    if (path_.empty() || !prepareFolder(parentFolder(path_))) return false;
    if (!writeFileAtomically(path_, next.archive(), kFileMode)) return false;
    entries_ = next;
    return true;
}

bool SecureStore::set(std::string_view key, std::string_view secret) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    Value next = entries_;
    // Stored as bytes, so a secret may hold zero bytes or text that is not UTF-8.
    next.set(key, Value::bytes(Value::Bytes(secret.begin(), secret.end())));
    return writeLocked(next);
}

std::optional<std::string> SecureStore::get(std::string_view key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    const Value& entry = entries_[key];
    if (entry.isBytes()) {
        const Value::Bytes& b = entry.byteData();
        return std::string(b.begin(), b.end());
    }
    return entry.asString();
}

bool SecureStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // An unknown key needs no write, so this succeeds even without a home.
    if (!entries_.contains(key)) return true;
    Value next = entries_;
    next.remove(key);
    return writeLocked(next);
}

std::string SecureStore::filePath() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return path_;
}

}  // namespace platform
