#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace platform::im {
class Hub;
}

namespace sandbox {

class Database;
class Doorbell;
class FileStore;
class HttpService;
class MessagingServer;
class RecorderServer;
struct PeerKeys;
class Router;
struct Context;

// The local sandbox: the operator's servers on 127.0.0.1, their state in one
// SQLite file of the data folder, and the messaging hub its residents'
// accounts live in. The program `vimbo-sandbox` runs one; tests start one
// in-process on an ephemeral port with a data folder of their own.
class Sandbox {
public:
    static constexpr int kDefaultPort = 18080;

    struct Options {
        std::string dataDir;
        int port = kDefaultPort;  // 0: an ephemeral port
        // Empty: the messaging server's port is the HTTP port + 1 (or
        // ephemeral beside an ephemeral HTTP port).
        std::optional<int> messagingPort;
        bool reset = false;            // start over with fresh sample data
        std::string resourceDir;       // the application's resources; "" = the shipped folder
        // Minutes after midnight that pin the map service's traffic hour.
        std::optional<int> trafficMinute;
    };

    // Opens (or creates and seeds) the data folder. Throws std::runtime_error
    // when the folder or its database cannot be used.
    explicit Sandbox(Options options);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Starts serving on 127.0.0.1; false when the port cannot be bound.
    bool start();
    void stop();

    // The HTTP port (the bound one once started).
    int port() const;
    int messagingPort() const;
    // "http://127.0.0.1:<port>".
    std::string address() const;
    // The application settings that point every server base (and the
    // messaging server) at this sandbox, with the admin token that lets the
    // device console script its messaging server.
    platform::Value settings() const;
    // The same for a sandbox on the given ports (no messaging or recorder address for 0)
    // and token (none when empty).
    // The keys' settings are added when `keys` is given.
    static platform::Value settingsFor(int port, int messagingPort, int recorderPort, const std::string& adminToken,
                                       const PeerKeys* keys = nullptr);
    // What a "hubCommand" to the messaging server must carry (kept in the
    // data folder, made at its first start).
    const std::string& adminToken() const { return adminToken_; }
    // The messaging port beside an HTTP port when none is given.
    static int defaultMessagingPort(int port) { return port == 0 ? 0 : port + 1; }
    // The classroom recorders' port: the HTTP port + 2 (ephemeral beside an
    // ephemeral HTTP port), kept in the meta row kRecorderPortKey at start
    // for the school server's channels.
    int recorderPort() const;
    static int defaultRecorderPort(int port) { return port == 0 ? 0 : port + 2; }
    static constexpr const char* kRecorderPortKey = "recorder.port";

    // The SQLite file of the state ("<data>/sandbox.db"); other stores of
    // the sandbox keep their tables in it too.
    std::string databasePath() const;
    const std::shared_ptr<platform::im::Hub>& hub() const { return hub_; }
    Database& database() { return *db_; }
    // What the operations use (tests reach the sandbox's hooks through it).
    Context& context() { return *context_; }
    // Rung when a feature wrote news for the waiting long polls.
    Doorbell& doorbell() { return *doorbell_; }
    const Options& options() const { return options_; }

private:
    Options options_;
    std::string adminToken_;
    std::unique_ptr<PeerKeys> keys_;
    std::atomic<int> trafficMinute_{-1};
    std::shared_ptr<platform::im::Hub> hub_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Doorbell> doorbell_;
    std::unique_ptr<FileStore> files_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<HttpService> http_;
    std::unique_ptr<MessagingServer> messaging_;
    int messagingPort_ = 0;
    std::unique_ptr<RecorderServer> recorder_;
    // The features' agents: made by start(), released by stop().
    std::vector<std::function<std::shared_ptr<void>(Context&)>> agentFactories_;
    std::vector<std::shared_ptr<void>> agents_;
};

}  // namespace sandbox
