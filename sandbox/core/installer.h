#pragma once

#include <functional>
#include <memory>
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
    // Sample messaging records (messages waiting for their receivers), run
    // once per data folder after the hub has learnt the city's residents,
    // friends and groups; `name` marks it done in the meta table.
    struct MessagingSeeder {
        std::string name;
        Seeder seeder;
    };
    void messagingSeed(std::string name, Seeder seeder) {
        messagingSeeders_.push_back({std::move(name), std::move(seeder)});
    }
    // A peer that lives while the sandbox serves (an account answering on
    // the messaging hub): made at start, released at stop.
    using Agent = std::function<std::shared_ptr<void>(Context&)>;
    void agent(Agent agent) { agents_.push_back(std::move(agent)); }
    const std::vector<Agent>& agents() const { return agents_; }

    ServerRoutes& routes(ServerId id) { return router_.server(id); }
    ServerRoutes& city() { return routes(ServerId::City); }

    const std::vector<std::string>& schemas() const { return schemas_; }
    const std::vector<Seeder>& seeders() const { return seeders_; }
    const std::vector<MessagingSeeder>& messagingSeeders() const { return messagingSeeders_; }

private:
    Router& router_;
    std::vector<std::string> schemas_;
    std::vector<Seeder> seeders_;
    std::vector<MessagingSeeder> messagingSeeders_;
    std::vector<Agent> agents_;
};

// Installs every feature listed in sandbox/features.def.
void installFeatures(Installer& installer);

}  // namespace sandbox
