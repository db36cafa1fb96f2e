/*
 * Builds the address and form body of a school server operation, sends them through DataAccess and
 * hands the answer to a completion. Callers fill a Body field by field and then call send, which
 * logs the body before it goes out.
 */
#include "app/life/school/school_server.h"

#include <cstdio>

#include "app/common/data_access.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/redactor.h"
#include "platform/text/percent_escape.h"
#include "platform/value/value.h"

namespace SchoolServer {

// A base ending in "/" or "//" gives the same address as one without, since the path brings its
// own slash.
std::string address(std::string_view operation) {
    std::string base = platform::Settings::shared().string("schoolServerBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/CMS/api.php/" + std::string(operation);
}

Body& Body::add(std::string_view name, std::string_view value) {
    // add("a", "1").add("b", "2") gives "a=1&b=2".
    if (!text_.empty()) text_ += '&';
    text_ += std::string(name) + "=" + platform::escapeFormValue(value);
    return *this;
}

Body& Body::add(std::string_view name, long long number) { return add(name, std::to_string(number)); }

// Both registrations must come before send logs the body, or the value would appear there in full.
Body& Body::addSecret(std::string_view name, std::string_view value) {
    platform::addSecretKey(name);
    platform::registerSecret(value);
    return add(name, value);
}

namespace {

// One request's answer, handed to its completion.
class CompletionCaller : public Caller {
public:
    explicit CompletionCaller(Completion completion) : completion_(std::move(completion)) {}
    void finishLoadData(std::optional<std::string> data, int) override {
        if (completion_) completion_(std::move(data));
    }

private:
    Completion completion_;
};

}  // namespace

void send(std::string_view operation, const Body& body, int action, Completion completion) {
    const std::string url = address(operation);
    platform::logInfo("url-->" + url + ",params--->" + body.text());
    DataAccess::instance().getDataWithURL(url, body.text(), std::make_shared<CompletionCaller>(std::move(completion)),
                                          action);
}

void logReply(int action, const std::string& body) {
    const auto parsed = platform::Value::parseJSON(body);
    char line[64];
    // The longest int takes 11 characters, so the prefix needs 31 and the terminator, well within
    // 64.
    std::snprintf(line, sizeof line, "action==>%d  result==>", action);
    platform::logInfo(line + (parsed ? parsed->description() : std::string("(null)")));
}

}  // namespace SchoolServer
