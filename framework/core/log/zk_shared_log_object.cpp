/*
 * Two independent log switches, each a type and a mode held in atomics, decide whether a message
 * reaches platform::logInfo. printfLogInfo tests the mode and hands on to printfNSLog, which tests
 * the type; a direct call of printfNSLog therefore prints whatever the mode is.
 */
#include "framework/core/log/zk_shared_log_object.h"

#include <atomic>

#include "platform/log/log.h"

namespace {

// Set from the main thread, read on the services' worker threads.
std::atomic<unsigned> gSharedType{0};
std::atomic<unsigned> gSharedMode{0};
std::atomic<unsigned> gOtherType{0};
std::atomic<unsigned> gOtherMode{0};

}  // namespace

unsigned ZKSharedLogObject::getZKLogType() { return gSharedType; }
void ZKSharedLogObject::setZKLogType(unsigned type) { gSharedType = type; }
unsigned ZKSharedLogObject::getZKLogModel() { return gSharedMode; }
void ZKSharedLogObject::setZKLogMode(unsigned mode) { gSharedMode = mode; }

void ZKSharedLogObject::printfLogInfo(const std::string& message, unsigned type) {
    if (gSharedMode == 0) printfNSLog(message, type);
}

void ZKSharedLogObject::printfNSLog(const std::string& message, unsigned type) {
    // Read once, so that both comparisons see the same type even when another thread sets it in
    // between. With type 2 set, messages of type 2 pass and those of type 3 do not.
    const unsigned logType = gSharedType;
    if (logType == 1 || logType == type) platform::logInfo(message);
}

unsigned ZKLogObject::getZKLogType() { return gOtherType; }
void ZKLogObject::setZKLogType(unsigned type) { gOtherType = type; }
unsigned ZKLogObject::getZKLogModel() { return gOtherMode; }
void ZKLogObject::setZKLogMode(unsigned mode) { gOtherMode = mode; }

void ZKLogObject::printfLogInfo(const std::string& message, unsigned type) {
    if (gOtherMode == 0) printfNSLog(message, type);
}

void ZKLogObject::printfNSLog(const std::string& message, unsigned type) {
    if (gOtherType == type) platform::logInfo(message);
}
