/*
 * Turns a record into one text line with a local-time stamp and sends it to standard error;
 * write() relies on format() for everything but the newline.
 */
#include "platform/log/stderr_log_sink.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

std::string StderrLogSink::format(const LogRecord& record) {
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(record.time);
    auto millis = duration_cast<milliseconds>(record.time.time_since_epoch()).count() % 1000;
    // The remainder takes the sign of the count, so a time before 1970 can give -200, which
    // becomes 800 here and keeps the field at three digits.
    if (millis < 0) millis += 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[48];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d", static_cast<int>(millis));
    std::string line = stamp;
    line += " [";
    line += logLevelName(record.level);
    line += "] ";
    line += record.message;
    return line;
}

void StderrLogSink::write(const LogRecord& record) {
    std::string line = format(record);
    line += '\n';
    // The line is built before locking, so threads wait for each other only during the output.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
