/*
 * Reads reply bodies into small typed answers, with no state and no requests of its own. Plain
 * JSON replies go through object, which turns away a missing body, bad JSON and a root that is not
 * an object; the status and assistant replies use their servers' own reply parsers. Each reader
 * then checks the success mark of its reply before it takes any value.
 */
#include "app/shell/home/home_replies.h"

#include "app/account/city_server_reply.h"
#include "app/hall/hall_server.h"

namespace HomeReplies {
namespace {

constexpr long long kWeatherNoDataError = 300209;
constexpr std::string_view kWeatherList = "HeWeather data service 3.0";

std::optional<platform::Value> object(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    auto value = platform::Value::parseJSON(*body);
    if (!value || !value->isObject()) return std::nullopt;
    return value;
}

}  // namespace

// The name comes from a server reply, so anything that could act as a path is refused: "../a" and
// "a/b" fail, and so does "a..b".
bool isPlainPictureName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<Weather> weather(const std::optional<std::string>& body) {
    auto root = object(body);
    if (!root) return std::nullopt;
    const platform::Value& err = (*root)["errNum"];
    // Booleans are excluded explicitly, so true or false is not compared as a number.
    if (err.isNumber() && !err.isBoolean() && err.doubleValue() == static_cast<double>(kWeatherNoDataError))
        return std::nullopt;
    const platform::Value& list = (*root)[kWeatherList];
    // An empty or missing list gives a null value, and the lookups below then end in "--°" with no
    // picture. The conditional yields a temporary, whose life the reference extends.
    const platform::Value& now = list.count() > 0 ? list[list.count() - 1]["now"] : platform::Value();
    Weather shown;
    const platform::Value& tmp = now["tmp"];
    // Only a text or a number is a temperature; anything else shows as unknown.
    const bool usable = (tmp.isString() || tmp.isNumber()) && !tmp.isBoolean();
    // A "tmp" of 21 shows as "21°".
    shown.temperature = (usable ? tmp.description() : std::string("--")) + "°";
    const platform::Value& condition = now["cond"]["txt"];
    if (condition.isString() && isPlainPictureName(condition.stringValue())) shown.pictureName = condition.stringValue();
    return shown;
}

bool regionPosted(const std::optional<std::string>& body) {
    auto root = object(body);
    // Only the text "1" counts; a numeric 1 is taken as not posted.
    return root && (*root)["flag"].isString() && (*root)["flag"].stringValue() == "1";
}

std::optional<long long> statusRecordCount(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = CityServerReply::parse(*body);
    // Returning nothing keeps a failed reply apart from a successful one with zero records.
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    return static_cast<long long>(reply.rows(CityItemReading::WholeReply).size());
}

std::optional<std::string> assistantAccount(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = HallReply::parse(*body);
    if (!reply.succeeded()) return std::nullopt;
    const platform::Value& account = reply.data()["account"];
    // The type is checked first, so an object or a null is not read as an account.
    if (!(account.isString() || account.isNumber()) || account.stringValue().empty()) return std::nullopt;
    return account.stringValue();
}

std::optional<Rider> rider(const std::optional<std::string>& body) {
    auto root = object(body);
    if (!root) return std::nullopt;
    const platform::Value& flag = (*root)["flag"];
    if (!flag.isString() || flag.stringValue() != "1") return std::nullopt;
    const platform::Value& data = (*root)["data"];
    if (!data.isObject()) return std::nullopt;
    // Fields of any other type become empty text, so one odd field does not discard the rider.
    auto text = [&](std::string_view key) {
        const platform::Value& v = data[key];
        return v.isString() || v.isNumber() ? v.stringValue() : std::string();
    };
    Rider r;
    // Anything but the text "0", a numeric 0 included, leaves the rider as not on file.
    r.onFile = data["type"].isString() && data["type"].stringValue() == "0";
    r.times = data["times"].isString() || data["times"].isNumber() ? data["times"].integerValue() : 0;
    r.realName = text("real_name");
    r.certNo = text("cert_no");
    r.phone = text("phone");
    return r;
}

}  // namespace HomeReplies
