#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/value/value.h"
#include "platform/web/devtools_message.h"

namespace platform::web {

// The program's one browser process: headless Chromium driven over its
// control pipe (descriptors 3 and 4 of the child, one JSON message a NUL),
// with no debugging port open. Its profile is a private folder in the
// home's tmp, removed when the process ends.
//
// Commands may be sent from any thread. Replies and events are read by a
// thread of the browser's own: a command's callback and a session's event
// handler run there and must not block on the browser (post to the main
// loop, or send and go on).
class Browser {
public:
    using Reply = std::function<void(const DevToolsMessage& reply)>;
    using EventHandler = std::function<void(const DevToolsMessage& event)>;

    struct Options {
        std::string executable;  // empty: the installed Chromium
        std::string profileParent;  // where the profile folder is made
        double startSeconds = 20;  // for the first answer of a new process
    };

    // Whether programs use the engine at all (off unless the program turns
    // it on: tests get the scripted page unless they ask for the engine).
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // The installed Chromium's path, or another one (a test's missing one).
    static void setExecutable(std::string path);

    // The program's browser, started on the first call that needs it; null
    // when the engine is off or cannot start (then logged once, with why,
    // and not tried again until shutDown()).
    static std::shared_ptr<Browser> shared();
    // Ends the program's browser at once, even while pages hold it (also
    // done at exit); the next shared() starts a new one.
    static void shutDown();

    // A new process, or null with `why`.
    static std::shared_ptr<Browser> launch(const Options& options, std::string* why);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Sends a command; `reply` (optional) gets its answer, or an error reply
    // when the process ended first.
    void send(const std::string& method, const Value& params, const std::string& sessionId = {}, Reply reply = {});
    // Sends and waits up to `seconds`; nullopt on time-out (the answer is
    // then dropped when it comes) or when the process ended.
    std::optional<DevToolsMessage> call(const std::string& method, const Value& params,
                                        const std::string& sessionId = {}, double seconds = 5);

    // Events of one page session; replaced by another, removed by an empty one.
    void setSessionHandler(const std::string& sessionId, EventHandler handler);

    bool isRunning() const { return running_; }
    pid_t processId() const { return pid_; }
    const std::string& profilePath() const { return profile_; }

    // Ends the process now (pages that hold it find their commands fail) and
    // removes its profile.
    void end();

private:
    Browser() = default;
    void readLoop();
    void dispatch(DevToolsMessage message);
    void failPending(const std::string& why);

    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    std::string profile_;
    std::thread reader_;
    std::atomic<bool> running_{false};
    std::atomic<bool> ending_{false};

    std::mutex writeMutex_;
    std::mutex mutex_;
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, Reply> pending_;
    std::map<std::string, EventHandler> sessions_;
};

}  // namespace platform::web
