/*
 * Runs a sandbox server inside the test process, on a folder given by the caller or on a temporary
 * one made here. The constructor settles the folder first, then builds the options and starts the
 * server; the other methods query that running object. ownsDataDir_ records whether the destructor
 * may delete the folder.
 */
#include "tests/support/sandbox_server.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "sandbox/core/database.h"

SandboxServer::SandboxServer(std::string dataDir, bool reset, Ports ports) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimbo-sandbox-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            dataDir_ = made;
            ownsDataDir_ = true;
        } else {
            ADD_FAILURE() << "cannot create a temporary sandbox data folder";
        }
    }
    sandbox::Sandbox::Options options;
    options.dataDir = dataDir_;
    options.port = ports.http;
    // Zero leaves the messaging port at the Options default, whereas the HTTP port is passed on
    // even when zero.
    if (ports.messaging) options.messagingPort = ports.messaging;
    options.reset = reset;
    sandbox_ = std::make_unique<sandbox::Sandbox>(options);
    started_ = sandbox_->start();
    if (!started_) ADD_FAILURE() << "the sandbox did not start";
}

SandboxServer::~SandboxServer() {
    // The server goes first, so it is gone before its data folder is deleted.
    sandbox_.reset();
    if (ownsDataDir_) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

void SandboxServer::pointSettingsHere() const {
    const platform::Value settings = sandbox_->settings();
    // Iterates over the local copy, which keeps the members alive for the whole loop.
    for (const auto& [key, value] : settings.members()) platform::Settings::shared().setOverride(key, value);
}

std::string SandboxServer::settingsJSON() const { return sandbox_->settings().toJSON(true); }

std::string SandboxServer::messagingPassword(const std::string& account) {
    return sandbox_->database()
        .scalar("SELECT messaging_password FROM residents WHERE account = ?", {account})
        .value_or("");
}
