/*
 * Keeps the records written to it in arrival order until cleared, behind one mutex, and hands out
 * copies, so a caller can read them while other threads go on logging.
 */
#include "platform/log/memory_log_sink.h"

namespace platform {

void MemoryLogSink::write(const LogRecord& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<LogRecord> MemoryLogSink::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> MemoryLogSink::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(r.message);
    return out;
}

std::string MemoryLogSink::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& r : records_) {
        out += r.message;
        out += '\n';
    }
    return out;
}

// Searches message by message, so a fragment spanning two is not found; an empty fragment matches
// once there is a record.
bool MemoryLogSink::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& r : records_)
        if (r.message.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t MemoryLogSink::size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace platform
