// The government-service hall's combined query ("ywcx_integratedQuery"):
// applications found by the applicant's name ("sqrname") and the firm's
// ("ywname"), either part of the name, paged from 1 ("page", "row"). The
// sample rows are twenty applications of one firm's applicant, the first
// three the numbers of the second sample resident's handling records.
#include <string>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

// Stands apart from hall_applications: names and matters are stored as plain text, so applications
// created later through the hall don't show up in this query.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_public_applications (
    code TEXT PRIMARY KEY,
    applicant TEXT NOT NULL,
    firm TEXT NOT NULL,
    matter TEXT NOT NULL,
    applied_at TEXT NOT NULL
);
)";

constexpr long long kMaxRows = 50;

// Falls back when the text is empty, not a number or too large, since stoll throws on these. It
// also falls back on trailing characters: "12x" parses as 12 but uses two of three characters. A
// negative number is returned as it is and left to the caller's range check.
long long number(const Request& request, std::string_view name, long long fallback) {
    try {
        const std::string text = request.text(name);
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

Reply integratedQuery(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    const std::string applicant = request.text("sqrname");
    const std::string firm = request.text("ywname");
    platform::Value records = platform::Value::array();
    // With neither name given the answer is an empty list, not the whole table. This comes before
    // the paging check, so bad paging goes unreported here.
    if (applicant.empty() && firm.empty()) return Reply::json(platform::Value::object({{"flag", "1"}, {"data", records}}));
    const long long page = number(request, "page", 1);
    const long long row = number(request, "row", 15);
    // Pages count from 1, so page 2 with 15 rows skips 15 and returns the last 5 of twenty
    // matches; a page past the end is empty. In the query each name is bound twice, once to switch
    // its condition off when empty and once for the search. The number breaks ties between equal
    // times, which keeps pages stable.
    if (page < 1 || row < 1 || row > kMaxRows)
        return Reply::json(failureReply(ServerId::Government, "分页参数有误"));
    // instr() keeps the typed names out of any pattern syntax.
    for (const auto& r : context.db.query(
             "SELECT code, applicant, firm, matter, applied_at FROM hall_public_applications "
             "WHERE (? = '' OR instr(applicant, ?) > 0) AND (? = '' OR instr(firm, ?) > 0) "
             "ORDER BY applied_at DESC, code LIMIT ? OFFSET ?",
             {applicant, applicant, firm, firm, row, (page - 1) * row}))
        records.push(platform::Value::object({{"F_APPLICATIONCODE", r[0].value_or("")},
                                              {"F_APPLICANT_NAME", r[1].value_or("")},
                                              {"F_SERVICE_ORGANIZATION", r[2].value_or("")},
                                              {"F_SERVICE_OPERATIONNAME", r[3].value_or("")},
                                              {"F_APPLYDATE", r[4].value_or("")}}));
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", records}}));
}

void seed(Context& context) {
    const char* own[] = {"SB20261102001", "SB20261015002", "SB20261120003"};
    for (int i = 0; i < 20; ++i) {
        // The generated numbers run from SB2026091003 for i = 3 to SB2026091019 for i = 19.
        const std::string code = i < 3 ? std::string(own[i]) : "SB202609" + std::to_string(1000 + i);
        char day[32];
        // Days count down from the 20th to the 1st, so the newest-first order of the query matches
        // the order of insertion and the three known numbers lead the first page.
        std::snprintf(day, sizeof day, "2026-12-%02d 09:00:00", 20 - i);
        context.db.run(
            "INSERT INTO hall_public_applications (code, applicant, firm, matter, applied_at) VALUES (?, ?, ?, ?, ?)",
            {code, std::string("周远"), std::string("维萨云栖科技有限公司"),
             std::string(i % 2 ? "企业变更登记" : "社会保险登记"), std::string(day)});
    }
}

}  // namespace

void installIntegratedQuery(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    installer.routes(ServerId::Government).post("/ywcx/ywcx_integratedQuery", integratedQuery);
}

}  // namespace sandbox::government
