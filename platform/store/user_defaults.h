#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace platform {

// The user-defaults store: small typed values kept across launches in one
// file, Library/Preferences/<bundle identifier>.json in the sandbox home
// (the Value archive form). The file is read on first use; sets are visible
// at once and reach the disk, atomically, on synchronize() (and when the
// store is left for a new home or the process ends). Safe from any thread.
//
// Never put secrets here: they belong in SecureStore.
class UserDefaults {
public:
    static UserDefaults& standard();
    // Drops the in-memory state (pending changes and registered defaults)
    // without writing it, as if the process had restarted: the next use
    // reads the file again.
    static void resetStandard();

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The stored value, else the registered default; absent when neither.
    Value object(std::string_view key);
    // Setting an absent value removes the key.
    void setObject(std::string_view key, Value value);
    void removeObject(std::string_view key);

    // A text, or a number's decimal text; nullopt for anything else.
    std::optional<std::string> stringForKey(std::string_view key);
    // Numbers convert, texts are read from their leading number ("12abc" is
    // 12), booleans are 1/0; 0 when missing or of another type.
    long long integerForKey(std::string_view key);
    double doubleForKey(std::string_view key);
    // Numbers other than 0 and texts such as "YES", "true", "1" are true.
    bool boolForKey(std::string_view key);

    void setString(std::string_view key, std::string value);
    void setInteger(std::string_view key, long long value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);

    // Fallback values for keys never set; kept in memory only.
    void registerDefaults(const Value& defaults);

    // Writes pending changes. True when there was nothing to write or the
    // write succeeded.
    bool synchronize();

    // The file this store persists to (in the current home).
    std::string filePath();

private:
    UserDefaults() = default;
    void ensureLoaded();  // caller holds mutex_
    bool writeLocked();   // caller holds mutex_
    void discardLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::uint64_t homeGeneration_ = 0;
    std::string path_;
    Value values_;
    Value registered_;
};

}  // namespace platform
