/*
 * Keeps page view events in one list for the whole process and hands out copies of it. The begin
 * and end calls both go through record(), which either counts the event as dropped or stores it,
 * and which finds how long a page was open by searching the list backwards. start() has to come
 * first, since record() stores nothing before it. One mutex guards all the state.
 */
#include "platform/analytics/analytics_service.h"

#include "platform/log/log.h"

namespace platform {

AnalyticsService& AnalyticsService::shared() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::resetShared() {
    // The object is emptied in place, so references handed out by shared() stay valid. The values
    // below must match the member initialisers in the class, or a reset service would differ from
    // a new one.
    AnalyticsService& s = shared();
    std::lock_guard lock(s.mutex_);
    s.started_ = false;
    s.appKey_.clear();
    s.reportPolicy_ = 0;
    s.channel_.clear();
    s.appVersion_.clear();
    s.logEnabled_ = true;
    s.events_.clear();
    s.dropped_ = 0;
}

void AnalyticsService::start(const std::string& appKey, int reportPolicy, const std::string& channel) {
    std::lock_guard lock(mutex_);
    // An empty key changes nothing: a service already started keeps its earlier key, policy and
    // channel.
    if (appKey.empty()) {
        logWarning("analytics: start without an application key ignored");
        return;
    }
    started_ = true;
    appKey_ = appKey;
    reportPolicy_ = reportPolicy;
    channel_ = channel;
}

void AnalyticsService::setAppVersion(const std::string& version) {
    std::lock_guard lock(mutex_);
    appVersion_ = version;
}

void AnalyticsService::setLogEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    logEnabled_ = enabled;
}

void AnalyticsService::beginLogPageView(const std::optional<std::string>& page) { record(PageEvent::Kind::Begin, page); }

void AnalyticsService::endLogPageView(const std::optional<std::string>& page) { record(PageEvent::Kind::End, page); }

void AnalyticsService::record(PageEvent::Kind kind, const std::optional<std::string>& page) {
    std::lock_guard lock(mutex_);
    if (!started_ || !page || page->empty()) {
        ++dropped_;
        return;
    }
    PageEvent event{kind, *page, now(), std::nullopt};
    if (kind == PageEvent::Kind::End) {
        // The latest begin of this page that no end has matched yet.
        size_t open = 0;
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->page != *page) continue;
            // Going from newest to oldest, each end of this page uses up one older begin, counted
            // in open. With begin A, begin A, end A stored, another end A meets that end (open 1),
            // then the second begin (open 0), and takes its duration from the first begin.
            if (it->kind == PageEvent::Kind::End) {
                ++open;
            } else if (open == 0) {
                event.duration = event.time - it->time;
                break;
            } else {
                --open;
            }
        }
    }
    // The flag governs this debug line only; the event is stored either way.
    if (logEnabled_) logDebug(std::string("analytics: ") + (kind == PageEvent::Kind::Begin ? "begin " : "end ") + *page);
    events_.push_back(std::move(event));
}

bool AnalyticsService::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string AnalyticsService::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

int AnalyticsService::reportPolicy() const {
    std::lock_guard lock(mutex_);
    return reportPolicy_;
}

std::string AnalyticsService::channel() const {
    std::lock_guard lock(mutex_);
    return channel_;
}

std::string AnalyticsService::appVersion() const {
    std::lock_guard lock(mutex_);
    return appVersion_;
}

bool AnalyticsService::logEnabled() const {
    std::lock_guard lock(mutex_);
    return logEnabled_;
}

std::vector<AnalyticsService::PageEvent> AnalyticsService::pageEvents() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AnalyticsService::pageEventTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& e : events_) texts.push_back((e.kind == PageEvent::Kind::Begin ? "begin:" : "end:") + e.page);
    return texts;
}

size_t AnalyticsService::droppedReports() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace platform
