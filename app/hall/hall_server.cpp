/*
 * Turns an operation and its values into a request body, sends it and reads the JSON reply.
 * HallFields feeds HallBody::fill(), whose text goes to HallServer::send(); the reply's text is
 * then given to HallReply::parse(). The two-argument fill() reads the stored session anew on each
 * call, so a changed token or region is used by the next body.
 */
#include "app/hall/hall_server.h"

#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/common/whole_number.h"
#include "app/hall/hall_operations.h"
#include "platform/bundle/settings.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"

namespace HallServer {

std::string address(std::string_view moduleAndOperation) {
    // Slashes are trimmed on both sides of the joint: "base//" and "/m/op" give "base/m/op".
    std::string base = platform::Settings::shared().string(kBaseSetting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    while (!moduleAndOperation.empty() && moduleAndOperation.front() == '/') moduleAndOperation.remove_prefix(1);
    return base + "/" + std::string(moduleAndOperation);
}

void send(std::string_view moduleAndOperation, const std::string& body, std::shared_ptr<Caller> caller, int action) {
    DataAccess::instance().getDataWithURL(address(moduleAndOperation), body, std::move(caller), action);
}

}  // namespace HallServer

HallSession HallSession::current() {
    auto& defaults = platform::UserDefaults::standard();
    HallSession session;
    session.token = UserUtils::userInfo().token.value_or("");
    session.pos = defaults.stringForKey("pos").value_or("");
    session.type = defaults.stringForKey("type").value_or("");
    return session;
}

HallFields::HallFields(std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // Going through set() means a name listed twice keeps its first place and its last value.
    for (const auto& [name, value] : values) set(name, value);
}

HallFields& HallFields::set(std::string_view name, std::string_view value) {
    for (auto& [known, old] : values_)
        if (known == name) {
            old = value;
            return *this;
        }
    values_.emplace_back(std::string(name), std::string(value));
    return *this;
}

HallFields& HallFields::set(std::string_view name, long long number) { return set(name, std::to_string(number)); }

// The pointer leads into values_, so a later set() that adds a field can invalidate it. A field
// set to "" is still found, which differs from nullptr.
const std::string* HallFields::find(std::string_view name) const {
    for (const auto& [known, value] : values_)
        if (known == name) return &value;
    return nullptr;
}

std::string HallBody::fill(const HallOperation& operation, const HallFields& fields, const HallSession& session) {
    HallBody body;
    // Only the template's names are visited, so a field set under another name is not sent. For
    // kNewsList with page "1", row "10" and a stored pos "5" the body is
    // "pos=5&type=&page=1&row=10"; "type" stays empty because the operation is not a "yhdl/" one.
    for (const std::string_view name : operation.fieldNames()) {
        // Given fields come first, so a caller can override the session's token or pos, even with
        // an empty text.
        if (const std::string* value = fields.find(name))
            body.add(name, *value);
        else if (name == "userToken")
            body.add(name, session.token);
        else if (name == "pos")
            body.add(name, session.pos);
        else if (name == "type" && operation.sendsStoredType())
            body.add(name, session.type);
        else
            body.add(name, std::string_view());
    }
    return body.text_;
}

std::string HallBody::fill(const HallOperation& operation, const HallFields& fields) {
    return fill(operation, fields, HallSession::current());
}

HallBody& HallBody::add(std::string_view name, std::string_view value) {
    if (!text_.empty()) text_ += '&';
    text_ += name;
    text_ += '=';
    // Only the value is escaped; the name goes in as it is and must need no escaping.
    text_ += platform::escapeFormValue(value);
    return *this;
}

HallBody& HallBody::add(std::string_view name, long long number) { return add(name, std::to_string(number)); }

HallReply HallReply::parse(std::string_view body) {
    HallReply reply;
    if (auto parsed = platform::Value::parseJSON(body); parsed && parsed->isObject()) reply.root_ = std::move(*parsed);
    return reply;
}

std::optional<long long> HallReply::flag() const { return wholeNumber(root_["flag"]); }

bool HallReply::confirmed() const {
    // The result has to be a text: a JSON true without quotes does not confirm.
    const platform::Value& result = data()["result"];
    return succeeded() && result.isString() && result.text() == "true";
}

std::string HallReply::dataText() const {
    const platform::Value& data = root_["data"];
    return data.isString() || data.isNumber() ? data.stringValue() : std::string();
}
