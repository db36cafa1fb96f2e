/*
 * Starts a headless Chromium, talks to it over two pipes and ends it again. Browser::shared hands
 * out one process for the whole program, started on first need, while launch makes a separate one.
 * Commands go out on the caller's thread through send; a reader thread takes in the answers and
 * events and runs the matching reply or session handler. mutex_ guards the tables of replies and
 * handlers, writeMutex_ the outgoing pipe, and callbacks run with neither held. end closes, waits,
 * joins and cleans up in an order that matters.
 */
#include "platform/web/browser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/sandbox.h"

extern char** environ;

namespace platform::web {

namespace {

// launch puts the program's process id right after this prefix, and removeStaleProfiles reads it
// back from there.
constexpr const char* kProfilePrefix = "web-engine-";

// The mutex guards the other fields; the static functions of Browser take it before they touch
// them.
struct SharedState {
    std::mutex mutex;
    bool enabled = false;
    bool failed = false;  // tried and could not start: not again until shutDown()
    std::string executable;
    std::shared_ptr<Browser> browser;

    // At exit the process and its profile go, whoever still holds them.
    ~SharedState() {
        if (browser) browser->end();
    }
};

SharedState& state() {
    static SharedState shared;
    return shared;
}

// The first path that can be executed wins; an empty string means none was found.
std::string installedChromium() {
    // The packaged binary itself: the wrapper script in /usr/bin only adds
    // desktop flags.
    for (const char* path : {"/usr/lib/chromium/chromium", "/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

// A descriptor above the child's 3 and 4, so the child's dup2 moves it
// there instead of finding it in place.
int lift(int fd) {
    // Descriptor numbers from 10 up also keep the two pipe ends apart from the targets: an end
    // that sat at 4 would be overwritten by the other's dup2.
    int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return lifted;
}

// Signal 0 only probes. EPERM means the process exists under another user, and ids of 0 or less
// are ruled out because kill takes them for process groups.
bool processAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Profiles of earlier programs that ended without cleaning up.
void removeStaleProfiles(const std::string& parent) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kProfilePrefix, 0) != 0) continue;
        // atol stops at the dash: "web-engine-1234-ab12CD" gives 1234. A name without a number
        // gives 0, which counts as dead, so that folder goes too.
        const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + std::strlen(kProfilePrefix)));
        // This program's own folders stay, since another Browser may be using one.
        if (owner == ::getpid() || processAlive(owner)) continue;
        std::filesystem::remove_all(entry.path(), ec);
    }
}

// Polls every 10 ms and reaps the child when it has ended. It checks at least once, even with no
// time given.
bool waitForExit(pid_t pid, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended.
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// Switching off does not end a running browser; shared() just stops handing it out until
// shutDown() or a switch back on.
void Browser::setEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().enabled = enabled;
}

bool Browser::isEnabled() {
    std::lock_guard lock(state().mutex);
    return state().enabled;
}

// Clears an earlier failure so the next shared() tries the new path. A browser already running is
// kept.
void Browser::setExecutable(std::string path) {
    std::lock_guard lock(state().mutex);
    state().executable = std::move(path);
    state().failed = false;
}

// Holds the lock through the launch, so two callers cannot start two browsers; the second waits
// until the first has its answer. A null result means pages are shown as text.
std::shared_ptr<Browser> Browser::shared() {
    std::lock_guard lock(state().mutex);
    SharedState& s = state();
    if (!s.enabled) return nullptr;
    if (s.browser && s.browser->isRunning()) return s.browser;
    if (s.browser) {
        // It ended under us: say so once, and show text from now on.
        logWarning("web engine: the browser process ended; pages show as text from now on");
        s.browser.reset();
        s.failed = true;
    }
    if (s.failed) return nullptr;
    Options options;
    options.executable = s.executable;
    std::string why;
    s.browser = launch(options, &why);
    if (!s.browser) {
        s.failed = true;
        logWarning("web engine: no browser engine (" + why + "); pages show as text");
    }
    return s.browser;
}

void Browser::shutDown() {
    std::shared_ptr<Browser> browser;
    {
        std::lock_guard lock(state().mutex);
        // Moved out under the lock but ended outside it, since end() can wait for seconds and
        // would hold up callers of shared().
        browser = std::move(state().browser);
        state().failed = false;
    }
    // Pages that still hold it find it ended: their commands fail at once.
    if (browser) browser->end();
}

// Returns a browser that has answered its first command, or null with the reason in why. Once the
// Browser object exists, a failed step just returns: its destructor undoes what was set up so far.
std::shared_ptr<Browser> Browser::launch(const Options& options, std::string* why) {
    auto setWhy = [why](std::string text) {
        if (why) *why = std::move(text);
    };
    const std::string executable = options.executable.empty() ? installedChromium() : options.executable;
    if (executable.empty() || ::access(executable.c_str(), X_OK) != 0) {
        setWhy("Chromium is not installed" + (executable.empty() ? std::string() : " at " + executable));
        return nullptr;
    }
    std::string parent = options.profileParent;
    if (parent.empty()) parent = Sandbox::tmpPath();
    if (parent.empty()) parent = "/tmp";
    std::error_code ec;
    // An error here is left to mkdtemp below, which then fails and gives the reason.
    std::filesystem::create_directories(parent, ec);
    removeStaleProfiles(parent);
    std::string pattern = parent + "/" + kProfilePrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {  // mode 0700: the profile is the program's alone
        setWhy("cannot make a profile folder below " + parent + ": " + std::strerror(errno));
        return nullptr;
    }

    // Made before the pipes, so that the profile folder is removed if one of them fails.
    std::shared_ptr<Browser> browser(new Browser());
    browser->profile_ = buffer.data();

    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these ends out of other child processes. A stray copy of the writing end
    // would stop the browser from seeing its pipe close.
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        setWhy(std::string("no pipe: ") + std::strerror(errno));
        return nullptr;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        setWhy(std::string("no pipe: ") + std::strerror(errno));
        return nullptr;
    }
    const int childReads = lift(toChild[0]);
    const int childWrites = lift(fromChild[1]);
    // From here the object owns the program's two ends.
    browser->toBrowser_ = toChild[1];
    browser->fromBrowser_ = fromChild[0];

    // With --remote-debugging-pipe Chromium reads commands from descriptor 3 and writes answers to
    // 4, which the spawn actions below set up.
    std::vector<std::string> args = {
        executable,
        "--headless=new",
        "--remote-debugging-pipe",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-extensions",
        "--hide-scrollbars",
        "--mute-audio",
        // Our history is the web view's own: a page restored from the
        // back-forward cache would come back without a load.
        "--disable-features=BackForwardCache",
        "--user-data-dir=" + browser->profile_,
    };
    // Chromium's own sandbox refuses to run as root; every other user keeps it.
    if (::geteuid() == 0) {
        args.push_back("--no-sandbox");
        logInfo("web engine: running as root, so the browser starts without its sandbox");
    }
    args.push_back("about:blank");
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose close-on-exec, so 3 and 4 stay open in the browser while the
    // lifted originals close.
    posix_spawn_file_actions_adddup2(&actions, childReads, 3);
    posix_spawn_file_actions_adddup2(&actions, childWrites, 4);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a terminal's Ctrl-C reaches the program, which
    // then ends the browser itself.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Without an empty mask the browser would inherit the signals blocked in the calling thread.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = -1;
    // The error comes back as the result, not in errno. The child's pipe ends are closed here
    // afterwards: while this process held the writing end, the reader would never see the end of
    // the stream.
    const int spawned = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(childReads);
    ::close(childWrites);
    if (spawned != 0) {
        setWhy("cannot start " + executable + ": " + std::strerror(spawned));
        return nullptr;  // the destructor closes the pipes and removes the profile
    }
    browser->pid_ = pid;
    // Set before the reader starts, as readLoop may clear it at once, and before the first call,
    // as send refuses to write without it.
    browser->running_ = true;
    // A raw pointer, because a shared one would let the thread keep its own Browser alive. end()
    // joins the thread before the object goes.
    browser->reader_ = std::thread([raw = browser.get()] { raw->readLoop(); });

    // The process is up once it answers.
    auto version = browser->call("Browser.getVersion", Value::object(), {}, options.startSeconds);
    // No value means the time ran out or the browser ended; an error means it answered but
    // refused.
    if (!version || version->error) {
        setWhy(executable + " did not answer on its control pipe");
        return nullptr;
    }
    logInfo("web engine: " + version->result["product"].stringValue() + " started");
    return browser;
}

Browser::~Browser() { end(); }

// May be called again, as the destructor does after an explicit end: closed descriptors, the
// process id and the profile path are reset. It must not run on the reader thread, which it joins.
void Browser::end() {
    // Set first, so that readLoop does not warn about a pipe closed on purpose.
    ending_ = true;
    // Closing its pipe asks the browser to quit; a browser that does not
    // is ended.
    {
        // Waits for a message being written, so no write goes to a descriptor that was closed and
        // perhaps given out again.
        std::lock_guard lock(writeMutex_);
        if (toBrowser_ >= 0) ::close(toBrowser_);
        toBrowser_ = -1;
    }
    if (pid_ > 0) {
        // Three seconds to quit by itself, then a kill and up to three more to reap it.
        if (!waitForExit(pid_, 3)) {
            ::kill(pid_, SIGKILL);
            waitForExit(pid_, 3);
        }
        pid_ = -1;
    }
    // The reader stops when the browser's end of the pipe closes, so the join follows the
    // process's end. The descriptor is closed after the join, as the thread reads from it until
    // then.
    if (reader_.joinable()) reader_.join();
    if (fromBrowser_ >= 0) ::close(fromBrowser_);
    fromBrowser_ = -1;
    running_ = false;
    failPending("the browser ended");
    if (!profile_.empty()) {
        // Removed after the wait for the process, which writes to this folder while it runs.
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
        profile_.clear();
    }
}

// With a reply given, it runs later on the reader thread, or before send returns, on this thread,
// when the message cannot be written.
void Browser::send(const std::string& method, const Value& params, const std::string& sessionId, Reply reply) {
    std::int64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // Registered before the write, because the answer can arrive before the write returns.
        if (reply) pending_.emplace(id, std::move(reply));
    }
    Value message = Value::object();
    message.set("id", static_cast<long long>(id));
    message.set("method", method);
    message.set("params", params.isObject() ? params : Value::object());
    if (!sessionId.empty()) message.set("sessionId", sessionId);
    std::string text = message.toJSON();
    // NUL ends a message on the pipe. The JSON text holds none itself, since a NUL in a string is
    // written as an escape.
    text.push_back('\0');

    bool written = false;
    {
        // Held for the whole message, so that the parts of two threads' messages do not mix.
        std::lock_guard lock(writeMutex_);
        if (toBrowser_ >= 0 && running_) {
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(toBrowser_, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            written = done == text.size();
        }
    }
    if (!written) {
        Reply failed;
        {
            std::lock_guard lock(mutex_);
            // The reply may be gone already, taken by failPending when the reader stopped. Whoever
            // removes it from the table runs it, so it runs once.
            auto it = pending_.find(id);
            if (it != pending_.end()) {
                failed = std::move(it->second);
                pending_.erase(it);
            }
        }
        if (failed) {
            DevToolsMessage error;
            error.id = id;
            error.error = "the browser is not running";
            failed(error);
        }
    }
}

// Blocks until the reply or the time limit. On the reader thread it would wait in vain, since that
// thread delivers the replies.
std::optional<DevToolsMessage> Browser::call(const std::string& method, const Value& params,
                                             const std::string& sessionId, double seconds) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<DevToolsMessage> reply;
    };
    // Shared with the reply, which may come after the time ran out, when this function's own
    // variables are gone.
    auto waiter = std::make_shared<Waiter>();
    send(method, params, sessionId, [waiter](const DevToolsMessage& reply) {
        std::lock_guard lock(waiter->mutex);
        waiter->reply = reply;
        waiter->ready.notify_all();
    });
    std::unique_lock lock(waiter->mutex);
    // The condition also covers a reply that came before the wait began.
    waiter->ready.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return waiter->reply.has_value(); });
    if (!waiter->reply) return std::nullopt;
    // An error from a dead browser becomes no value, so a caller can tell it from a command the
    // live browser refused.
    if (waiter->reply->error && !running_) return std::nullopt;
    return waiter->reply;
}

// An empty handler removes the entry. An event already being dispatched may still reach the old
// handler, as dispatch works on a copy.
void Browser::setSessionHandler(const std::string& sessionId, EventHandler handler) {
    std::lock_guard lock(mutex_);
    if (handler) {
        sessions_[sessionId] = std::move(handler);
    } else {
        sessions_.erase(sessionId);
    }
}

void Browser::readLoop() {
    PipeMessageReader reader;
    std::vector<char> chunk(1 << 16);
    while (true) {
        const ssize_t n = ::read(fromBrowser_, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // One read may hold several messages or end inside one, so the reader object lives across
        // the loop.
        for (auto& message : reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n))))
            dispatch(std::move(message));
        if (reader.failed()) {
            logError("web engine: the browser sent a message past the size limit; the engine stops");
            break;
        }
    }
    // Cleared before failPending: a request registered after that sweep finds running_ false and
    // fails in send, and one registered earlier is caught by the sweep.
    running_ = false;
    if (!ending_) logWarning("web engine: the browser's control pipe closed");
    failPending("the browser ended");
}

void Browser::dispatch(DevToolsMessage message) {
    if (message.isReply()) {
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            auto it = pending_.find(*message.id);
            // Happens for a command sent without a reply, or one already failed.
            if (it == pending_.end()) return;
            reply = std::move(it->second);
            pending_.erase(it);
        }
        // Run without the lock, so that a reply may send another command.
        reply(message);
        return;
    }
    EventHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(message.sessionId);
        if (it == sessions_.end()) return;
        // Copied, because the entry may be erased or replaced once the lock is released.
        handler = it->second;
    }
    handler(message);
}

void Browser::failPending(const std::string& why) {
    std::map<std::int64_t, Reply> pending;
    {
        std::lock_guard lock(mutex_);
        // Swapped out whole, so the replies run unlocked and a command they send lands in the
        // fresh table, not in the one being walked.
        pending.swap(pending_);
    }
    for (auto& [id, reply] : pending) {
        DevToolsMessage error;
        error.id = id;
        error.error = why;
        reply(error);
    }
}

}  // namespace platform::web
