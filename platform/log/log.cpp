/*
 * Passes each message at or above the minimum level through the redactor to a single sink: the
 * newest installed, or the default when none is. Installed sinks sit in one process-wide list
 * behind a mutex, and a guard holds the id of its entry, which it removes when reset, assigned
 * over or destroyed.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/log/redactor.h"
#include "platform/log/stderr_log_sink.h"

namespace platform {

namespace {

struct Installed {
    std::uint64_t id;
    std::shared_ptr<LogSink> sink;  // null: silent
};

struct LogState {
    std::mutex mutex;
    std::shared_ptr<LogSink> defaultSink = std::make_shared<StderrLogSink>();
    std::vector<Installed> installed;  // oldest first
    std::uint64_t nextId = 1;
    std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Debug)};
};

LogState& state() {
    static LogState* instance = new LogState();  // never destroyed: logging may run during exit
    return *instance;
}

void uninstall(std::uint64_t id) noexcept {
    if (id == 0) return;
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Matching by id rather than by sink lets the same sink be installed twice and removed one
    // installation at a time.
    auto it = std::find_if(s.installed.begin(), s.installed.end(), [id](const Installed& i) { return i.id == id; });
    if (it != s.installed.end()) s.installed.erase(it);
}

}  // namespace

void log(LogLevel level, std::string_view message) noexcept {
    LogState& s = state();
    if (static_cast<int>(level) < s.minimumLevel.load(std::memory_order_relaxed)) return;
    try {
        std::shared_ptr<LogSink> sink;
        {
            // The lock covers only the choice of sink. The copied pointer keeps the sink alive
            // while write() runs unlocked, so a sink may call back into the log without deadlock.
            std::lock_guard lock(s.mutex);
            sink = s.installed.empty() ? s.defaultSink : s.installed.back().sink;
        }
        // An installed null sink ends here; it does not fall back to the default.
        if (!sink) return;
        LogRecord record;
        record.level = level;
        record.time = std::chrono::system_clock::now();
        record.message = Redactor::shared().redact(message);
        sink->write(record);
    } catch (...) {
        // A log line is never worth failing the caller.
    }
}

void setMinimumLogLevel(LogLevel level) noexcept {
    state().minimumLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

LogLevel minimumLogLevel() noexcept { return static_cast<LogLevel>(state().minimumLevel.load(std::memory_order_relaxed)); }

LogSinkGuard installLogSink(std::shared_ptr<LogSink> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::uint64_t id = s.nextId++;
    s.installed.push_back({id, std::move(sink)});
    return LogSinkGuard(id);
}

LogSinkGuard::LogSinkGuard(LogSinkGuard&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

LogSinkGuard& LogSinkGuard::operator=(LogSinkGuard&& other) noexcept {
    // Without this test a self-move would uninstall the guard's own sink.
    if (this != &other) {
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

LogSinkGuard::~LogSinkGuard() { reset(); }

void LogSinkGuard::reset() noexcept { uninstall(std::exchange(id_, 0)); }

}  // namespace platform
