// The framework API server's violation query ("/wz/query": "hphm", "hpzl",
// "engineno", "classno"). A car on file answers its violations when the
// numbers its city's rules ask for match (the trailing characters, or the
// whole number when the rule says 0); wrong numbers answer a failure code. A
// plate that is not on file answers no violations. The answer is
// {"result": {"hphm", "city", "lists": [{"date", "area", "act", "code", "fen",
// "money", "handled"}]}}.
#include "sandbox/fw/violations.h"

#include <string>

#include "platform/text/utf16.h"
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

// The plate is the key of wz_cars, which is what lets seedCars skip a car already there.
// wz_violations has no such key: its growing id records the order of insertion, and query lists by
// it.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS wz_cars (
    plate TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    frame TEXT NOT NULL,
    engine TEXT NOT NULL,
    city_code TEXT NOT NULL,
    numbers_as_json INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS wz_violations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    plate TEXT NOT NULL,
    date TEXT NOT NULL,
    area TEXT NOT NULL,
    act TEXT NOT NULL,
    code TEXT NOT NULL,
    fen INTEGER NOT NULL,
    money INTEGER NOT NULL,
    handled INTEGER NOT NULL
);
)";

// Frame and engine mismatches share this code and one message, so the reply does not tell which of
// the two numbers was wrong.
constexpr const char* kWrongNumbers = "300001";

// The first two characters of a plate: its rules' prefix.
std::string prefixOf(const std::string& plate) {
    // The cut is found in UTF-16 units and turned into a byte offset, because the province
    // character takes three bytes in UTF-8: for "浙A8K2M1" the offset is 4 and the prefix "浙A".
    // Cutting at byte 2 would split the first character.
    const std::size_t end = platform::utf8OffsetOfUtf16Index(plate, 2);
    return plate.substr(0, end);
}

// `sent` names `whole` as a rule asks: its last `count` characters, or all
// of it for 0.
bool matches(const std::string& whole, const std::string& sent, long long count) {
    if (count <= 0) return sent == whole;
    const auto size = static_cast<long long>(whole.size());
    // The size test comes first, since a negative offset would become a huge one and make substr
    // throw. With "LSGPC52U7AF102233" (17 characters) and a count of 6 the offset is 11, so
    // "102233" matches; sending the whole number under that rule does not.
    return size >= count && sent == whole.substr(static_cast<std::size_t>(size - count));
}

// Runs in a fixed order: the signer, the required fields, the car, its city's number rules, then
// the violations. Each early return is a refusal, so a reply with a list means that the checks
// before it passed.
Reply query(const Request& request, Context& context) {
    auto signer = authenticate(request, context, true);
    // authenticate returns a variant; when it holds a plain C string, that string is the failure
    // code to answer.
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const std::string plate = request.text("hphm");
    if (plate.empty() || request.text("hpzl").empty()) return refused(kMissingField);
    const auto cars = context.db.query(
        "SELECT frame, engine, city_code, numbers_as_json FROM wz_cars WHERE plate = ?", {plate});
    // Both start empty and are filled just for a car on file, so an unknown plate reaches the same
    // answer at the end with no city and an empty list.
    Value lists = Value::array();
    std::string city;
    if (!cars.empty()) {
        const auto& car = cars.front();
        const auto rules = context.db.query("SELECT classa, classno, engine, engineno FROM wz_rules WHERE prefix = ?",
                                            {prefixOf(plate)});
        // Without a rule row for the prefix neither number is compared: the sample car "苏E12345"
        // answers whatever numbers are sent.
        if (!rules.empty()) {
            const auto& rule = rules.front();
            // A NULL column counts as 0, which switches a check off or, as a count, asks for the
            // whole number. Other text must start with a number, or stoll throws.
            const auto number = [](const std::optional<std::string>& text) { return std::stoll(text.value_or("0")); };
            // classa switches the frame check on and classno is its count of trailing characters.
            // With classa 0 the sent "classno" is not looked at; engine and engineno work the same
            // way for the engine number below.
            if (number(rule[0]) != 0 && !matches(car[0].value_or(""), request.text("classno"), number(rule[1])))
                return refused(kWrongNumbers, "车架号或发动机号不正确");
            if (number(rule[2]) != 0 && !matches(car[1].value_or(""), request.text("engineno"), number(rule[3])))
                return refused(kWrongNumbers, "车架号或发动机号不正确");
        }
        city = car[2].value_or("");
        const bool asNumbers = car[3].value_or("0") != "0";
        // Ordered by insertion, not by date, so rows added later come last whatever their date
        // says.
        for (const auto& row : context.db.query(
                 "SELECT date, area, act, code, fen, money, handled FROM wz_violations WHERE plate = ? ORDER BY id",
                 {plate})) {
            // The car's numbers_as_json picks the JSON type of the last three members: 200 goes
            // out as the number 200 for such a car and as the text "200" for the others.
            const auto numberOrText = [asNumbers](const std::optional<std::string>& text) {
                return asNumbers ? Value(std::stoll(text.value_or("0"))) : Value(text.value_or("0"));
            };
            lists.push(Value::object({{"date", row[0].value_or("")},
                                      {"area", row[1].value_or("")},
                                      {"act", row[2].value_or("")},
                                      {"code", row[3].value_or("")},
                                      {"fen", numberOrText(row[4])},
                                      {"money", numberOrText(row[5])},
                                      {"handled", numberOrText(row[6])}}));
        }
    }
    return answered(Value::object({{"result", Value::object({{"hphm", plate}, {"city", city}, {"lists", lists}})}}));
}

void seedCars(Context& context) {
    auto& db = context.db;
    const auto car = [&db](const SampleCar& sample, const char* cityCode, bool asNumbers) {
        // A plate already on file keeps its row. The violations below are plain inserts, so
        // running the seed again on the same database would add them a second time.
        db.run("INSERT OR IGNORE INTO wz_cars (plate, owner, frame, engine, city_code, numbers_as_json) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {sample.plate, sample.owner, sample.frame, sample.engine, cityCode, asNumbers ? 1LL : 0LL});
    };
    const auto& cars = sampleCars();
    // The cars are taken by position in sampleCars(), so reordering that list would give them
    // other city codes.
    car(cars[0], "0571", false);
    car(cars[1], "0571", false);
    // The one sample whose violations carry JSON numbers, so clients meet both forms.
    car(cars[2], "0574", true);
    car(cars[3], "021", false);
    car(cars[4], "0512", false);
    const auto violation = [&db](const char* plate, const char* date, const char* area, const char* act,
                                 const char* code, long long fen, long long money, long long handled) {
        db.run("INSERT INTO wz_violations (plate, date, area, act, code, fen, money, handled) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {plate, date, area, act, code, fen, money, handled});
    };
    // These rows must agree with the summaries in sampleCars(): for this plate 200 + 100 + 50 =
    // 350 money and 3 + 3 + 0 = 6 fen, with one row handled.
    violation("浙A8K2M1", "2026-11-03 08:30:00",
              "澄岚区澄岚路与望舒路交叉口往北约二百米处公交专用道（早晚高峰时段禁止社会车辆通行）",
              "机动车违反规定使用专用车道", "1019", 3, 200, 0);
    violation("浙A8K2M1", "2026-10-21 17:45:12", "望舒区云栖路88号门前", "违反禁止标线指示", "1345", 3, 100, 1);
    violation("浙A8K2M1", "2026-09-09 12:05:40", "砚溪区翠苑街", "机动车违反规定停放", "1039", 0, 50, 0);
    violation("浙B5T6R2", "2026-11-28 09:12:00", "宁波环城北路", "驾驶机动车不按规定车道行驶", "1208", 3, 200, 0);
    violation("浙B5T6R2", "2026-08-02 22:40:31", "宁波中山东路", "机动车通过路口遇停止信号时越过停止线", "1625", 6, 150, 0);
    violation("沪AD2046", "2026-10-15", "上海延安高架路", "超过规定时速不到20%", "1352", 3, 200, 0);
}

}  // namespace

const std::vector<SampleCar>& sampleCars() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The texts follow the member order of SampleCar; swapping two would still compile.
    static const std::vector<SampleCar> cars{
        {"10001", "林晓", "浙A8K2M1", "LSGPC52U7AF102233", "DK653821", "3 violations, 350 元, 6 分 (one handled)"},
        {"10001", "林晓", "浙A3N9Q7", "LFV2A21K0C3045566", "QR902716", "no violations"},
        {"10002", "周远", "浙B5T6R2", "LSVAU2180E24L7X21", "E1234567", "2 violations, 350 元, 9 分"},
        {"10003", "陈默", "沪AD2046", "LHGCM56308A017788", "SH204601", "1 violation (a date without a time)"},
        {"10004", "赵一鸣", "苏E12345", "LVSHCAMB5CE334455", "SZ123450", "none (the city has no rules)"},
    };
    return cars;
}

void installViolations(Installer& installer) {
    // The tables are registered ahead of the seed that fills them.
    installer.schema(kSchema);
    installer.seed(seedCars);
    installer.routes(ServerId::Framework).get(std::string(kApi) + "/wz/query", guarded(query));
}

}  // namespace sandbox::fw
