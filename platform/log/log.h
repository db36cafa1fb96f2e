#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/log/log_sink.h"

namespace platform {

// The system log. Messages at or above the minimum level are redacted
// (see platform/log/redactor.h) and handed to the current sink: the most
// recently installed one still in place, else the process-wide stderr sink.
// Safe from any thread; never throws. A message that cannot be redacted
// (out of memory) is dropped rather than written in the clear.
void log(LogLevel level, std::string_view message) noexcept;
inline void logDebug(std::string_view message) noexcept { log(LogLevel::Debug, message); }
inline void logInfo(std::string_view message) noexcept { log(LogLevel::Info, message); }
inline void logWarning(std::string_view message) noexcept { log(LogLevel::Warning, message); }
inline void logError(std::string_view message) noexcept { log(LogLevel::Error, message); }

// Debug at start.
void setMinimumLogLevel(LogLevel level) noexcept;
LogLevel minimumLogLevel() noexcept;

// Keeps a sink installed while it lives. Guards may end in any order: each
// removes just its own sink, and the newest remaining one (or the default)
// takes over. A record being written while its guard ends may still reach
// the sink, which the log keeps alive until then.
class [[nodiscard]] LogSinkGuard {
public:
    LogSinkGuard() = default;
    LogSinkGuard(LogSinkGuard&& other) noexcept;
    LogSinkGuard& operator=(LogSinkGuard&& other) noexcept;
    LogSinkGuard(const LogSinkGuard&) = delete;
    LogSinkGuard& operator=(const LogSinkGuard&) = delete;
    ~LogSinkGuard();

    // Uninstalls now rather than at destruction.
    void reset() noexcept;

private:
    friend LogSinkGuard installLogSink(std::shared_ptr<LogSink> sink);
    explicit LogSinkGuard(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

// A null sink silences the log while the guard lives.
LogSinkGuard installLogSink(std::shared_ptr<LogSink> sink);
inline LogSinkGuard silenceLog() { return installLogSink(nullptr); }

}  // namespace platform
