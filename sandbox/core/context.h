#pragma once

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
// hub. Handed to every handler and seeder; the router runs one request at a
// time, so handlers need no locking of their own.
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
    // pinned by `--traffic-at HH:MM`; unset, the traffic follows the clock.
    std::optional<int> trafficMinute;
    // The data folder's keys of the enciphering servers.
    const PeerKeys& keys;

    // Makes sure the messaging account exists in the hub (an existing one
    // is left as it is); false when the hub refused it.
    bool ensureMessagingAccount(const std::string& username, const std::string& password) const;
};

}  // namespace sandbox
