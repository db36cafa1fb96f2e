#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform::im {
class Hub;
}

namespace sandbox {

class Database;
class Doorbell;
class FileStore;
struct PeerKeys;

// What an operation may use: the state, the stored files and the messaging
// hub. Handed to every handler and seeder. Handlers run at the same time on
// the HTTP front's workers, each worker with a context of its own: its own
// SQLite connection to the state's file (WAL: readers never wait, one
// writer at a time), so what a handler reads and then writes in one go it
// wraps in a Database::Transaction, kept short (no key stretching inside).
// The hub and the doorbell are shared and safe from any thread.
struct Context {
    Database& db;
    FileStore& files;
    std::shared_ptr<platform::im::Hub> hub;
    // The shipped resource folder of the application (regions, version).
    std::string resourceDir;
    // Rung after writing what a waiting long poll may ask for.
    Doorbell& doorbell;
    // The zone of the local times the servers write (see local_time.h).
    std::string timeZone;
    // The map service's traffic clock: minutes after midnight, China time,
    // pinned by `--traffic-at HH:MM` (or a test); -1, the traffic follows the
    // clock. One value for every worker's context.
    std::atomic<int>& trafficMinute;
    // The data folder's keys of the enciphering servers.
    const PeerKeys& keys;

    // Makes sure the messaging account exists in the hub (an existing one
    // is left as it is); false when the hub refused it.
    bool ensureMessagingAccount(const std::string& username, const std::string& password) const;
};

}  // namespace sandbox
