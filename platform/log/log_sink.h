#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
std::string_view logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::chrono::system_clock::time_point time;
    std::string message;  // already redacted
};

// Where log records go. write() may be called from any thread, also
// concurrently; an exception it throws is swallowed.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

}  // namespace platform
