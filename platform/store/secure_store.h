#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace platform {

// The credential store for secrets (passwords, tokens), standing in for the
// phone's keychain. Entries live in their own file, Library/Keychain/
// credentials in the sandbox home, never in the defaults file. The folder is
// owner-only (0700) and the file is 0600; every change is written at once,
// atomically.
//
// The protection is the file permissions alone: entries are kept without
// encryption (Base64 in a Value archive, which only lets them hold any
// bytes). Safe from any thread.
class SecureStore {
public:
    static SecureStore& shared();
    // Forgets what was read, as after a restart: the next use reads the file.
    static void resetShared();

    // False when the entry could not be written; the store then keeps its
    // previous content.
    bool set(std::string_view key, std::string_view secret);
    std::optional<std::string> get(std::string_view key);
    // True when the key is gone afterwards (also when it never existed).
    bool remove(std::string_view key);

    std::string filePath();

private:
    SecureStore() = default;
    void ensureLoaded();                  // caller holds mutex_
    bool writeLocked(const Value& next);  // caller holds mutex_

    std::mutex mutex_;
    bool loaded_ = false;
    std::uint64_t homeGeneration_ = 0;
    std::string path_;
    Value entries_;
};

}  // namespace platform
