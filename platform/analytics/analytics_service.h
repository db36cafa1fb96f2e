#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"

namespace platform {

// Stand-in for the usage-analytics library: it keeps, in memory and in
// order, what the application reported, so tests (and the device console)
// can read it back. Nothing is sent anywhere. Any thread.
//
// Reports made before start() are dropped, as are page views without a
// name (there is nothing to file them under); both are counted.
class AnalyticsService {
public:
    struct PageEvent {
        enum class Kind { Begin, End };
        Kind kind;
        std::string page;
        TimeInterval time;
        // End only: seconds since the matching Begin of the same page, when
        // there was one.
        std::optional<TimeInterval> duration;
    };

    static AnalyticsService& shared();
    static void resetShared();

    // Starts reporting with the application key, the report policy number
    // and the channel. An empty key starts nothing.
    void start(const std::string& appKey, int reportPolicy, const std::string& channel);
    void setAppVersion(const std::string& version);
    void setLogEnabled(bool enabled);

    void beginLogPageView(const std::optional<std::string>& page);
    void endLogPageView(const std::optional<std::string>& page);

    bool isStarted() const;
    std::string appKey() const;
    int reportPolicy() const;
    std::string channel() const;
    std::string appVersion() const;
    bool logEnabled() const;

    std::vector<PageEvent> pageEvents() const;
    // "begin:NAME" / "end:NAME", in order: handy for comparisons in tests.
    std::vector<std::string> pageEventTexts() const;
    size_t droppedReports() const;

private:
    AnalyticsService() = default;
    void record(PageEvent::Kind kind, const std::optional<std::string>& page);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_;
    int reportPolicy_ = 0;
    std::string channel_;
    std::string appVersion_;
    bool logEnabled_ = true;
    std::vector<PageEvent> events_;
    size_t dropped_ = 0;
};

}  // namespace platform
