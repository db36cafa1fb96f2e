// The framework API server's violation-query rules of a plate prefix
// ("/wz/params", "prehphm"): which numbers a car of that city must give and
// how many trailing characters of each. A prefix the server has no rules for
// answers "999990" ("请求的数据为null").
//
// Seeded: 浙A (杭州) the last 6 of the engine number; 浙B (宁波) the last 6 of
// the frame number and the whole engine number; 沪A (上海) nothing.
#include <string>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/fw/framework_api.h"
#include "sandbox/fw/signature.h"

namespace sandbox::fw {

namespace {

using platform::Value;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS wz_rules (
    prefix TEXT PRIMARY KEY,
    abbr TEXT NOT NULL,
    city_name TEXT NOT NULL,
    city_code TEXT NOT NULL,
    classa INTEGER NOT NULL,
    classno INTEGER NOT NULL,
    engine INTEGER NOT NULL,
    engineno INTEGER NOT NULL
);
)";

constexpr const char* kNoData = "999990";

Reply rules(const Request& request, Context& context) {
    auto signer = authenticate(request, context, true);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto prefix = request.field("prehphm");
    if (!prefix || prefix->empty()) return refused(kMissingField);
    const auto rows = context.db.query(
        "SELECT abbr, city_name, city_code, classa, classno, engine, engineno FROM wz_rules WHERE prefix = ?",
        {*prefix});
    if (rows.empty()) return refused(kNoData, "请求的数据为null");
    const auto& row = rows.front();
    const auto number = [](const std::optional<std::string>& text) { return std::stoll(text.value_or("0")); };
    return answered(Value::object({{"abbr", row[0].value_or("")},
                                   {"cityName", row[1].value_or("")},
                                   {"cityCode", row[2].value_or("")},
                                   {"classa", number(row[3])},
                                   {"classno", number(row[4])},
                                   {"engine", number(row[5])},
                                   {"engineno", number(row[6])}}));
}

void seedRules(Context& context) {
    const auto rule = [&context](const char* prefix, const char* city, const char* code, int classa, int classno,
                                 int engine, int engineno) {
        context.db.run("INSERT OR IGNORE INTO wz_rules (prefix, abbr, city_name, city_code, classa, classno, engine, "
                       "engineno) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {prefix, prefix, city, code, static_cast<long long>(classa), static_cast<long long>(classno),
                        static_cast<long long>(engine), static_cast<long long>(engineno)});
    };
    rule("浙A", "杭州", "0571", 0, 0, 1, 6);
    rule("浙B", "宁波", "0574", 1, 6, 1, 0);
    rule("沪A", "上海", "021", 0, 0, 0, 0);
}

}  // namespace

void installCityRules(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRules);
    installer.routes(ServerId::Framework).get(std::string(kApi) + "/wz/params", guarded(rules));
}

}  // namespace sandbox::fw
