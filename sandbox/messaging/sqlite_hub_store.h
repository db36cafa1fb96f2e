#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/messaging/hub_store.h"

namespace platform::im {
class Database;
}

namespace sandbox {

// Keeps a messaging hub's records in the sandbox's SQLite file, in tables
// of their own ("im_..."), beside whatever else the file holds.
class SqliteHubStore final : public platform::im::HubStore {
public:
    // Opens (creating when missing) the file and its tables; null with a reason.
    static std::shared_ptr<SqliteHubStore> open(const std::string& path, std::string* error = nullptr);
    ~SqliteHubStore() override;

    bool load(platform::im::HubSnapshot& snapshot, std::string* error) override;
    bool save(const platform::im::HubChanges& changes) override;

private:
    explicit SqliteHubStore(std::unique_ptr<platform::im::Database> db);
    bool apply(const platform::im::HubChanges& changes);
    std::mutex mutex_;
    std::unique_ptr<platform::im::Database> db_;
};

}  // namespace sandbox
