#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace platform {

// The deployment settings: every server base address, service key and
// deployment value. The shipped table is resources/settings.json; a
// settings.json in the sandbox home overrides it key by key. Safe from any
// thread.
class Settings {
public:
    static Settings& shared();

    // Override, else the home file, else the shipped table; absent when no
    // layer has the key.
    Value value(std::string_view key);
    // The value's text (a number's decimal text); "" when absent.
    std::string string(std::string_view key);

    // Test hook: a value that wins over both files until removed.
    void setOverride(std::string_view key, Value value);
    void removeOverride(std::string_view key);
    void clearOverrides();

    // Reads both files again. Happens by itself when the sandbox home changes.
    void reload();

    // The file the home layer is read from.
    std::string homeFilePath() const;

private:
    Settings() = default;
    void ensureLoaded();  // caller holds mutex_

    std::mutex mutex_;
    bool loaded_ = false;
    std::uint64_t homeGeneration_ = 0;
    Value merged_;     // shipped table with the home file laid over it
    Value overrides_;
};

}  // namespace platform
