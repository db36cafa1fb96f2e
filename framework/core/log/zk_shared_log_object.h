#pragma once

#include <string>

// The framework's log switch (class operations only, any thread): every
// failure message of the framework's public calls passes here. Log type 1
// prints every message, another type only messages of that type; log mode 0
// prints to the system log, any other mode nothing. Both start at 0, so
// nothing is printed until the application asks for it.
class ZKSharedLogObject {
public:
    ZKSharedLogObject() = delete;

    static unsigned getZKLogType();
    static void setZKLogType(unsigned type);
    static unsigned getZKLogModel();
    static void setZKLogMode(unsigned mode);

    static void printfLogInfo(const std::string& message, unsigned type);
    static void printfNSLog(const std::string& message, unsigned type);
    static void printfLogFile(const std::string&, unsigned) {}
    static void printfLogAlertView(const std::string&, unsigned) {}
};

// A second log switch with its own type and mode, which nothing uses; its
// type 1 has no special meaning.
class ZKLogObject {
public:
    ZKLogObject() = delete;

    static unsigned getZKLogType();
    static void setZKLogType(unsigned type);
    static unsigned getZKLogModel();
    static void setZKLogMode(unsigned mode);

    static void printfLogInfo(const std::string& message, unsigned type);
    static void printfNSLog(const std::string& message, unsigned type);
    static void printfLogFile(const std::string&, unsigned) {}
    static void printfLogAlertView(const std::string&, unsigned) {}
};
