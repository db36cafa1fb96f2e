#pragma once

#include <mutex>
#include <string>

#include "platform/log/log_sink.h"

namespace platform {

// The default sink: one line a record on standard error, as
// "2024-05-01 09:30:00.123 [warning] message".
class StderrLogSink : public LogSink {
public:
    void write(const LogRecord& record) override;

    // The line written for a record, without the trailing newline.
    static std::string format(const LogRecord& record);

private:
    std::mutex mutex_;  // keeps lines from different threads whole
};

}  // namespace platform
