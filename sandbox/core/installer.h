#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/core/router.h"

namespace sandbox {

// What one feature file hands the sandbox at start-up: its tables, the sample
// rows of a fresh data folder, and its operations. Features install in the
// order of sandbox/features.def, so a feature may seed rows that refer to an
// earlier feature's rows.
class Installer {
public:
    using Seeder = std::function<void(Context&)>;

    explicit Installer(Router& router) : router_(router) {}

    // Table definitions, run at every start ("CREATE TABLE IF NOT EXISTS").
    void schema(std::string_view sql) { schemas_.emplace_back(sql); }
    // Sample rows, run once when the data folder is new (or reset).
    void seed(Seeder seeder) { seeders_.push_back(std::move(seeder)); }
    // Work at every start once the hub knows the residents, their friends
    // and the groups (messaging samples that need the hub's group ids).
    void afterMessagingSync(Seeder step) { messagingSteps_.push_back(std::move(step)); }
    ServerRoutes& routes(ServerId id) { return router_.server(id); }
    ServerRoutes& city() { return routes(ServerId::City); }

    const std::vector<std::string>& schemas() const { return schemas_; }
    const std::vector<Seeder>& seeders() const { return seeders_; }
    const std::vector<Seeder>& messagingSteps() const { return messagingSteps_; }

private:
    Router& router_;
    std::vector<std::string> schemas_;
    std::vector<Seeder> seeders_;
    std::vector<Seeder> messagingSteps_;
};

// Installs every feature listed in sandbox/features.def.
void installFeatures(Installer& installer);

}  // namespace sandbox
