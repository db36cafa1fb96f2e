#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log_sink.h"

namespace platform {

// Keeps every record in memory, for tests that read what was logged.
class MemoryLogSink : public LogSink {
public:
    void write(const LogRecord& record) override;

    std::vector<LogRecord> records() const;
    std::vector<std::string> messages() const;
    // All messages, one a line.
    std::string text() const;
    bool contains(std::string_view fragment) const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

}  // namespace platform
