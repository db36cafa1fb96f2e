// The violation replies of the framework API server as both generations read
// them: an answer counts only for exactly the plate sent, totals are the sums
// of the violations kept, and the rules are seven texts or nothing.
#include <string>

#include "framework/core/city/wz_rules_reader.h"
#include "framework/core/shared/framework_values.h"
#include "framework/violations/violation_replies.h"
#include "tests/fuzz/fuzz_support.h"

// The input is split into a plate and a JSON reply, and the one reply is fed to every reader. The
// new list is checked on its own first, then serves as the reference for the old form, so the two
// generations must accept the same replies. The rules and the query condition are read from the
// same JSON afterwards.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::parts(data, size, 2);
    const std::string plate(input[0]);
    const auto json = platform::Value::parseJSON(input[1]);
    if (!json) return 0;

    const auto list = zk::violations::readViolationList(*json, plate, "2026-12-17");
    FUZZ_CHECK(list.plate.empty() || list.plate == plate);
    // Plate and date are filled together or both left empty; an empty plate therefore marks a
    // reply that was not accepted.
    FUZZ_CHECK(list.plate.empty() == list.date.empty());
    std::int64_t money = 0, grade = 0;
    for (const auto& once : list.illegallist) {
        FUZZ_CHECK(once.plate == list.plate && !once.date.empty() && !once.illegalinfo.empty());
        money += once.money;
        grade += once.grade;
    }
    FUZZ_CHECK(money == list.totalmoney && grade == list.totalgrade);
    if (list.plate.empty()) FUZZ_CHECK(list.illegallist.empty());

    const auto old = zk::violations::readOldViolationList(*json, plate);
    FUZZ_CHECK(old.isAbsent() || old.isObject());
    FUZZ_CHECK(old.isObject() == !list.plate.empty());
    if (old.isObject()) {
        FUZZ_CHECK(old["plate"].text() == plate);
        FUZZ_CHECK(old["illegallist"].count() == list.illegallist.size());
        long long oldMoney = 0;
        // The old form keeps money as text, so each entry is read by its leading integer and the
        // sum is compared as text with the total.
        for (const auto& entry : old["illegallist"].items()) oldMoney += zk::leadingInteger(entry["money"].text());
        FUZZ_CHECK(std::to_string(oldMoney) == old["totalmoney"].text());
    }

    const auto rules = zk::readWZRules(*json);
    // Being an object is enough: even {} gives the full seven texts.
    FUZZ_CHECK(rules.has_value() == json->isObject());
    if (rules) {
        FUZZ_CHECK(rules->count() == 7);
        for (const auto& [key, value] : rules->members()) FUZZ_CHECK(value.isString());
    }

    ZKSharedServerErrorObject answer;
    answer.data = *json;
    const auto condition = zk::violations::readQueryCondition(answer, "浙", "A", "2026-12-17");
    // With the answer's code left at its default, the query counts as supported whatever the data
    // holds; unusable data shows only as an empty date.
    FUZZ_CHECK(condition.isSupportQuery);
    FUZZ_CHECK(condition.date.empty() || (condition.provinceWord == "浙" && condition.cityWord == "A"));
    answer.code = 3010009;
    answer.info = std::string(input[0]);
    const auto refused = zk::violations::readQueryCondition(answer, "浙", "A", "2026-12-17");
    // The same data is still in the answer, but this code refuses the query. A date is then
    // present only when info is exactly "999990".
    FUZZ_CHECK(!refused.isSupportQuery && refused.date.empty() == (answer.info != "999990"));
    return 0;
}
