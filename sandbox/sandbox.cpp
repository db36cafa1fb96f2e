/*
 * Builds the whole sandbox from a data folder and runs its servers. The constructor opens or
 * creates the stores, collects schemas, seeders and agents from the features through one
 * Installer, seeds what is not yet marked as seeded and prepares the HTTP front, but does not
 * start it. start brings up the front, then messaging, the recorders and the agents, and takes
 * down what already runs when a later server fails; stop ends them all and may be followed by
 * another start. The settings functions turn the ports into the addresses that point an app at
 * this sandbox.
 */
#include "sandbox/sandbox.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/log/redactor.h"
#include "platform/messaging/hub.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/core/admin_token.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/doorbell.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/http_service.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/router.h"
#include "sandbox/core/servers.h"
#include "sandbox/messaging/messaging_server.h"
#include "sandbox/recorder/recorder_server.h"
#include "sandbox/messaging/sqlite_hub_store.h"

namespace fs = std::filesystem;

namespace sandbox {

namespace {

constexpr const char* kDatabaseFile = "sandbox.db";
// The messaging hub's records. A file of their own: the hub writes from the
// messaging server's thread, and while a seeding transaction holds the
// state's file the accounts it creates must still be kept.
constexpr const char* kMessagingFile = "messaging.db";
constexpr const char* kFilesFolder = "files";

// SQLite keeps a log, index or journal beside a database file, and one left from the old state
// must not meet a new file. Errors are ignored because on a first run none of these exist.
// Whatever else lies in the data folder stays.
void removeState(const fs::path& folder) {
    std::error_code ignored;
    for (const char* file : {kDatabaseFile, kMessagingFile})
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(folder / (std::string(file) + suffix), ignored);
    fs::remove_all(folder / kFilesFolder, ignored);
}

}  // namespace

Sandbox::Sandbox(Options options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) throw std::runtime_error("no data folder given");
    if (options_.resourceDir.empty()) options_.resourceDir = platform::Bundle::locateResources();
    const fs::path folder(options_.dataDir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    // Done before any store is opened, as the files would otherwise be deleted under an open
    // connection.
    if (options_.reset) removeState(folder);
    adminToken_ = loadOrMakeAdminToken(options_.dataDir);
    keys_ = std::make_unique<PeerKeys>(loadOrMakePeerKeys(options_.dataDir));

    // The version check sends the token as "model.myinvitation".
    platform::Redactor::shared().addSecretKey("myinvitation");

    // The hub keeps its accounts, relations and queued messages across runs.
    std::string why;
    auto hubStore = SqliteHubStore::open((folder / kMessagingFile).string(), &why);
    if (!hubStore) throw std::runtime_error("cannot open the messaging store: " + why);
    hub_ = platform::im::Hub::create(hubStore, &why);
    if (!hub_) throw std::runtime_error("cannot read the messaging store: " + why);
    db_ = std::make_unique<Database>(databasePath());
    files_ = std::make_unique<FileStore>(*db_, (folder / kFilesFolder).string());
    router_ = std::make_unique<Router>();
    doorbell_ = std::make_unique<Doorbell>();
    trafficMinute_ = options_.trafficMinute.value_or(-1);
    context_ = std::make_unique<Context>(Context{*db_, *files_, hub_, options_.resourceDir, *doorbell_,
                                                 deploymentTimeZone(options_.resourceDir), trafficMinute_, *keys_});

    Installer installer(*router_);
    installFeatures(installer);
    // The schemas below run at every construction, so each must bear being run on a database that
    // already has its tables.
    db_->exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    for (const auto& schema : installer.schemas()) db_->exec(schema);
    if (!db_->scalar("SELECT value FROM meta WHERE key = 'seeded'")) {
        // The rows and the marker are committed together, so a run that ends midway leaves no
        // marker and the next construction seeds again.
        Database::Transaction transaction(*db_);
        for (const auto& seeder : installer.seeders()) seeder(*context_);
        db_->run("INSERT INTO meta (key, value) VALUES ('seeded', '1')");
        transaction.commit();
    }
    // Accounts made in an earlier run: the hub learns them again.
    for (const auto& row : db_->query("SELECT account, messaging_password FROM residents"))
        context_->ensureMessagingAccount(row[0].value_or(""), row[1].value_or(""));
    syncMessagingRelations(*context_);
    for (const auto& seed : installer.messagingSeeders()) {
        // These have a marker each, so a seeder added later still runs on an old data folder, and
        // one that is renamed runs again. The marker is written after the call, so a seeder that
        // throws is tried again at the next construction.
        const std::string key = "seeded." + seed.name;
        if (db_->scalar("SELECT value FROM meta WHERE key = ?", {key})) continue;
        seed.seeder(*context_);
        db_->run("INSERT INTO meta (key, value) VALUES (?, '1')", {key});
    }

    // Kept because the installer ends with the constructor, while start makes the agents whenever
    // it finds none.
    agentFactories_ = installer.agents();
    // Each worker of the front reads and writes through a connection of its own.
    http_ = std::make_unique<HttpService>(*router_, [this, filesFolder = (folder / kFilesFolder).string()] {
        // The database and file store are the worker's own; hub, doorbell and keys are the
        // sandbox's, so a ring from one worker can reach a poll waiting in another. filesFolder is
        // captured by value because the local folder ends with the constructor.
        auto worker = std::make_unique<WorkerContext>();
        worker->db = std::make_unique<Database>(databasePath());
        worker->files = std::make_unique<FileStore>(*worker->db, filesFolder);
        worker->context = std::make_unique<Context>(Context{*worker->db, *worker->files, hub_, context_->resourceDir,
                                                            *doorbell_, context_->timeZone, trafficMinute_, *keys_});
        return worker;
    });
}

Sandbox::~Sandbox() { stop(); }

std::string Sandbox::databasePath() const { return (fs::path(options_.dataDir) / kDatabaseFile).string(); }

bool Sandbox::start() {
    // stop closes the doorbell, so a restart has to open it before polls can wait again.
    doorbell_->reopen();
    // Comes first, because the default messaging and recorder ports are worked out from the port
    // the front really got.
    if (!http_->start(options_.port)) return false;
    MessagingServer::Options messaging;
    messaging.adminToken = adminToken_;
    // The city gives its residents their numbers and their messaging accounts.
    messaging.mayRegister = [](const std::string& name) { return !isResidentNumber(name); };
    // A given port wins; otherwise port 0 for the front means a free port here too, and a fixed
    // front port gives the default derived from it.
    messaging.port = options_.messagingPort ? *options_.messagingPort
                                            : (options_.port == 0 ? 0 : defaultMessagingPort(http_->port()));
    std::string why;
    messaging_ = MessagingServer::start(hub_, messaging, &why);
    if (!messaging_) {
        platform::logError("sandbox: the messaging server cannot start: " + why);
        http_->stop();
        return false;
    }
    messagingPort_ = messaging_->port();
    RecorderServer::Options recorder;
    recorder.port = options_.port == 0 ? 0 : defaultRecorderPort(http_->port());
    recorder_ = RecorderServer::start(recorder, &why);
    if (!recorder_) {
        platform::logError("sandbox: the recorder server cannot start: " + why);
        messaging_.reset();
        http_->stop();
        return false;
    }
    db_->run("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)",
             {std::string(kRecorderPortKey), std::to_string(recorder_->port())});
    // Made only once all three servers are up, and again after a stop, which empties the list. A
    // factory may give nothing and is then skipped.
    if (agents_.empty())
        for (const auto& make : agentFactories_)
            if (auto agent = make(*context_)) agents_.push_back(std::move(agent));
    return true;
}

// The agents go first, while the servers still run. The destructor calls this again after an
// explicit stop, so each step must bear being repeated.
void Sandbox::stop() {
    agents_.clear();
    messaging_.reset();
    recorder_.reset();
    // Waiting long polls answer now, so the front's threads can end.
    if (doorbell_) doorbell_->close();
    if (http_) http_->stop();
}

// A front set to port 0 has a real port only while running; before and after, this gives 0.
int Sandbox::port() const { return http_->running() ? http_->port() : options_.port; }

int Sandbox::messagingPort() const {
    // Set by start and not cleared by stop, so the last bound port is still reported afterwards.
    if (messagingPort_ != 0) return messagingPort_;
    return options_.messagingPort ? *options_.messagingPort : defaultMessagingPort(options_.port);
}

int Sandbox::recorderPort() const { return recorder_ ? recorder_->port() : defaultRecorderPort(options_.port); }

std::string Sandbox::address() const { return "http://127.0.0.1:" + std::to_string(port()); }

platform::Value Sandbox::settings() const {
    return settingsFor(port(), messagingPort(), recorderPort(), adminToken_, keys_.get());
}

// Uses no state of an instance, so settings can be worked out for ports that nothing listens on
// yet. A messaging or recorder port of 0, an empty token or null keys leave their entries out.
platform::Value Sandbox::settingsFor(int port, int messagingPort, int recorderPort, const std::string& adminToken,
                                     const PeerKeys* keys) {
    platform::Value settings = platform::Value::object();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    for (const auto& base : serverBases()) {
        if (base.settingKey.empty()) continue;
        settings.set(base.settingKey, base.settingIsHost ? host + std::string(base.prefix)
                                                         : "http://" + host + std::string(base.prefix) +
                                                               std::string(base.contextPath));
    }
    // The bicycle back office's pages (the rental records) are the bicycle server's.
    settings.set("bikeBackOfficeBase", "http://" + host + std::string(serverBase(ServerId::Bike).prefix));
    // The framework's reachability probe stays on the machine too.
    settings.set("frameworkProbeAddress", "http://" + host + std::string(serverBase(ServerId::Framework).prefix) + "/probe");
    if (messagingPort > 0) settings.set("messagingServerAddress", "127.0.0.1:" + std::to_string(messagingPort));
    if (!adminToken.empty()) settings.set("messagingAdminToken", adminToken);
    // The fixed recorder of the camera list is this sandbox's recorder "192".
    if (recorderPort > 0) {
        settings.set("childCameraRecorderHost", "127.0.0.1");
        settings.set("childCameraRecorderPort", std::to_string(recorderPort));
    }
    if (keys) addPeerKeySettings(settings, *keys);
    // The payment gateway is named by host and port.
    settings.set("paymentGatewayHost", "127.0.0.1");
    // Set as a number, while the recorder's port above is set as text.
    settings.set("paymentGatewayPort", port);
    // The traffic module's ticket pages, each a whole address.
    const std::string web = "http://" + host + std::string(serverBase(ServerId::Web).prefix);
    settings.set("ticketFlightPage", web + "/tickets/flight/h5/flight/?title=航班查询");
    settings.set("ticketCoachPage", web + "/tickets/coach/?from=singlemessage&isappinstalled=0?title=汽车票查询");
    settings.set("ticketTrainPage", web + "/tickets/train/?title=火车票查询");
    // The wallet's real-name operation has an address of its own.
    settings.set("walletRealNameAddress", "http://" + host + std::string(serverBase(ServerId::Wallet).prefix) +
                                              "/pay/user/realNameAuthentication");
    return settings;
}

// True means the hub now has the name with exactly this password. A matching account is left
// alone, so the constructor can call this for every resident each time; with another password the
// account is removed and registered afresh.
bool Context::ensureMessagingAccount(const std::string& username, const std::string& password) const {
    if (!hub || username.empty() || password.empty()) return false;
    if (hub->hasAccount(username)) {
        if (hub->checkPassword(username, password)) return true;
        // Made by someone else (an older server's open registration): the city owns the name.
        platform::logWarning("sandbox: a messaging account the city did not make was taken back");
        hub->removeAccount(username);
    }
    return !hub->registerAccount(username, password);
}

}  // namespace sandbox
