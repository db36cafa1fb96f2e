#pragma once

#include <memory>
#include <string>

#include "sandbox/sandbox.h"

// Where a SandboxServer listens; 0: an ephemeral port.
struct SandboxPorts {
    int http = 0;
    int messaging = 0;
};

// A local sandbox for one test: a temporary data folder, seeded with the
// sample residents, served in-process on an ephemeral loopback port, and
// removed again at the end. Create it after the test's SandboxHome (whose
// start clears settings overrides), then point the settings at it.
class SandboxServer {
public:
    using Ports = SandboxPorts;

    // `dataDir` empty: a fresh temporary folder, removed at the end; a given
    // folder is kept (to restart a sandbox on the same state, on the ports
    // the first one had, as a program's settings name them).
    explicit SandboxServer(std::string dataDir = {}, bool reset = false, Ports ports = {});
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    bool started() const { return started_; }
    sandbox::Sandbox& sandbox() { return *sandbox_; }
    const std::string& dataDir() const { return dataDir_; }
    std::string address() const { return sandbox_->address(); }
    Ports ports() const { return {sandbox_->port(), sandbox_->messagingPort()}; }

    // Overrides every server setting of this process to point at the sandbox.
    void pointSettingsHere() const;
    // The same settings as a settings.json text, for a program started on a home.
    std::string settingsJSON() const;

    // The password of a resident's messaging account, as its login hands it over.
    std::string messagingPassword(const std::string& account);

private:
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<sandbox::Sandbox> sandbox_;
    bool started_ = false;
};
