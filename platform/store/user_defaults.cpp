/*
 * Holds two layers of values: values_, backed by the file, and registered_, the fallbacks in
 * memory. Public reads and writes pass through ensureLoaded, which follows the sandbox home;
 * setters only mark dirty_, and writeLocked later saves the whole of values_. The typed getters
 * and setters are thin wrappers over object and setObject, which do the locking, so they must not
 * hold mutex_ themselves: it is not recursive.
 */
#include "platform/store/user_defaults.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/bundle/bundle.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"

namespace platform {
namespace {

// An empty result means no home; loading and writing both stop on it. A slash in the identifier
// would lead into another folder, so such a name gives way to the fixed one.
std::string preferencesFile(const std::string& home) {
    if (home.empty()) return {};
    std::string domain = Bundle::main().bundleIdentifier();
    if (domain.empty() || domain.find('/') != std::string::npos) domain = "com.morvane.vimbo";
    return home + "/Library/Preferences/" + domain + ".json";
}

std::string parentFolder(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::resetStandard() {
    UserDefaults& d = standard();
    std::lock_guard lock(d.mutex_);
    // Also clears dirty_, so the next ensureLoaded does not save the dropped changes.
    d.discardLocked();
    d.registered_ = Value();
}

// Writes to the path already loaded, without asking Sandbox for the current home.
UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    if (dirty_) writeLocked();
}

// Leaves registered_ alone, so fallbacks survive a change of home; resetStandard clears them
// itself.
void UserDefaults::discardLocked() {
    loaded_ = false;
    dirty_ = false;
    values_ = Value();
    path_.clear();
}

void UserDefaults::ensureLoaded() {
    // Taken before the home is read, so a change in between leaves an older number here and causes
    // another load, not a stale path that looks current.
    std::uint64_t generation = Sandbox::generation();
    if (loaded_ && generation == homeGeneration_) return;
    // A new home: what was set for the old one goes to the old file first.
    if (loaded_ && dirty_) writeLocked();
    discardLocked();

    path_ = preferencesFile(Sandbox::home());
    homeGeneration_ = generation;
    loaded_ = true;
    values_ = Value::object();
    if (path_.empty()) return;

    auto text = readFile(path_);
    if (!text) return;
    auto stored = Value::unarchive(*text);
    if (stored && stored->isObject()) {
        values_ = std::move(*stored);
        return;
    }
    // Keep an unreadable file aside instead of overwriting it at the next
    // synchronize.
    std::string aside = path_ + ".corrupt";
    std::fprintf(stderr, "user defaults: %s is unreadable; moved to %s\n", path_.c_str(),
                 aside.c_str());
    std::rename(path_.c_str(), aside.c_str());
}

// dirty_ is cleared only after the file is written, so after a failure a later synchronize tries
// again.
bool UserDefaults::writeLocked() {
    if (path_.empty()) return false;
    // Only the Preferences folder is made here: a home whose Library is gone
    // (a removed test home) is not brought back.
    std::string folder = parentFolder(path_);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (!writeFileAtomically(path_, values_.archive(), 0600)) return false;
    dirty_ = false;
    return true;
}

Value UserDefaults::object(std::string_view key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // Returns a copy made under the lock, so the caller can use it while other threads change the
    // store.
    if (const Value& v = values_[key]; !v.isAbsent()) return v;
    return registered_[key];
}

void UserDefaults::setObject(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (value.isAbsent()) {
        // Removing an unknown key leaves the store unchanged and causes no write. After a removal,
        // a registered default for the key shows again.
        if (values_.remove(key)) dirty_ = true;
        return;
    }
    values_.set(key, std::move(value));
    dirty_ = true;
}

void UserDefaults::removeObject(std::string_view key) { setObject(key, Value()); }

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) {
    Value v = object(key);
    if (v.isString() || v.isNumber()) return v.stringValue();
    return std::nullopt;
}

long long UserDefaults::integerForKey(std::string_view key) {
    Value v = object(key);
    // The type check comes first, so a list or object gives 0 without being converted.
    return v.isString() || v.isNumber() ? v.integerValue() : 0;
}

double UserDefaults::doubleForKey(std::string_view key) {
    Value v = object(key);
    return v.isString() || v.isNumber() ? v.doubleValue() : 0.0;
}

bool UserDefaults::boolForKey(std::string_view key) {
    Value v = object(key);
    return (v.isString() || v.isNumber()) && v.boolValue();
}

void UserDefaults::setString(std::string_view key, std::string value) {
    setObject(key, Value(std::move(value)));
}
void UserDefaults::setInteger(std::string_view key, long long value) { setObject(key, Value(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, Value(value)); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Value(value)); }

void UserDefaults::registerDefaults(const Value& defaults) {
    std::lock_guard lock(mutex_);
    // Merges into earlier registrations, a repeated key taking the newer value. The file is not
    // read and dirty_ stays as it is, since fallbacks are not saved.
    for (const auto& [key, value] : defaults.members()) registered_.set(key, value);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return !dirty_ || writeLocked();
}

std::string UserDefaults::filePath() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return path_;
}

}  // namespace platform
