#include "app/hall/hall_server.h"

#include <charconv>

#include "app/common/data_access.h"
#include "platform/bundle/settings.h"
#include "platform/text/percent_escape.h"

namespace HallServer {

std::string address(std::string_view moduleAndOperation) {
    std::string base = platform::Settings::shared().string(kBaseSetting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    while (!moduleAndOperation.empty() && moduleAndOperation.front() == '/') moduleAndOperation.remove_prefix(1);
    return base + "/" + std::string(moduleAndOperation);
}

void send(std::string_view moduleAndOperation, const std::string& body, std::shared_ptr<Caller> caller, int action) {
    DataAccess::instance().getDataWithURL(address(moduleAndOperation), body, std::move(caller), action);
}

}  // namespace HallServer

HallBody& HallBody::add(std::string_view name, std::string_view value) {
    if (!text_.empty()) text_ += '&';
    text_ += name;
    text_ += '=';
    text_ += platform::escapeFormValue(value);
    return *this;
}

HallBody& HallBody::add(std::string_view name, long long number) { return add(name, std::to_string(number)); }

HallReply HallReply::parse(std::string_view body) {
    HallReply reply;
    if (auto parsed = platform::Value::parseJSON(body); parsed && parsed->isObject()) reply.root_ = std::move(*parsed);
    return reply;
}

std::optional<long long> HallReply::flag() const {
    const platform::Value& flag = root_["flag"];
    if (flag.isString()) {
        const std::string text = flag.stringValue();
        long long value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
        return value;
    }
    if (flag.isNumber()) return flag.integerValue();
    return std::nullopt;
}

std::string HallReply::dataText() const {
    const platform::Value& data = root_["data"];
    return data.isString() || data.isNumber() ? data.stringValue() : std::string();
}
