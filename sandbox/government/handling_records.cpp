// The government-service hall's handling records ("ywcx"): the steps an
// application went through ("ywcx_itemHandle", asked for by its number),
// the rating of a finished one ("ywcx_doneItemDiscuss") and the reason a
// returned one was sent back ("ywcx_backItemExplan"). A resident reads and
// rates only their own applications. The sample applications belong to the
// second sample resident: one finished and not rated yet, one in handling,
// one returned.
#include <string>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_replies.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

using hall_reply::failure;
using hall_reply::successWithTextFlag;

// A record row extends one application: it shares the guid of hall_applications and adds the
// public number, which is unique so that the steps can refer to it. An application made by
// wssb_matter_store gets no row here, so the lookups below don't find it. The cascades are
// declared so that removing an application takes its record and steps along.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_application_records (
    guid TEXT PRIMARY KEY REFERENCES hall_applications(guid) ON DELETE CASCADE,
    code TEXT NOT NULL UNIQUE,
    operator TEXT NOT NULL,
    isdiscussion INTEGER NOT NULL DEFAULT 0,
    rating TEXT,
    reason TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS hall_application_steps (
    code TEXT NOT NULL REFERENCES hall_application_records(code) ON DELETE CASCADE,
    sort INTEGER NOT NULL,
    node TEXT NOT NULL,
    ended_at TEXT NOT NULL,
    PRIMARY KEY (code, sort)
);
)";

// The resident's application of that number: guid, state, operator,
// isdiscussion, reason, matter name, department.
std::optional<Database::Row> ownApplication(Context& context, const Resident& resident, std::string_view column,
                                            const std::string& value) {
    // A column name can't be bound as a parameter, so it is joined into the text; callers must
    // pass a fixed literal ("code" or "guid" here), never request text. The value itself is bound.
    // The resident condition makes another resident's application look the same as an unknown one.
    const std::string sql =
        "SELECT r.guid, a.state, r.operator, r.isdiscussion, r.reason, m.name, d.short_name, r.code "
        "FROM hall_application_records r JOIN hall_applications a ON a.guid = r.guid "
        "JOIN hall_matters m ON m.guid = a.matter_guid JOIN hall_departments d ON d.unit_name = m.unit_name "
        "WHERE a.resident_id = ? AND r." +
        std::string(column) + " = ?";
    // The number is unique and the guid is the primary key, so there is at most one row.
    auto rows = context.db.query(sql, {resident.id, value});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Works in two queries: the application first, which also proves whose it is, then its steps by
// the number read back from that row.
Reply itemHandle(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    platform::Value steps = platform::Value::array();
    // Another's number, or none, has no steps to show.
    auto application = ownApplication(context, *resident, "code", request.text("code"));
    if (!application) return Reply::json(successWithTextFlag(steps));
    const auto& row = *application;
    bool first = true;
    // The order comes from the sort column, not from the times, so steps that ended at the same
    // moment keep their sequence.
    for (const auto& step :
         context.db.query("SELECT node, ended_at FROM hall_application_steps WHERE code = ? ORDER BY sort",
                          {row[7].value_or("")})) {
        platform::Value record = platform::Value::object({{"F_NODE", step[0].value_or("")},
                                                          {"F_END", step[1].value_or("")}});
        // Only the first step's record carries the application's own fields. For SB20261015002
        // that is nine records: the first also has the matter name, state "4" and the department,
        // the other eight just F_NODE and F_END. An application with no steps answers an empty
        // list, without these fields.
        if (first) {
            record.set("F_SERVICE_OPERATIONNAME", row[5].value_or(""));
            record.set("F_STATUS", row[1].value_or(""));
            // Sent as a number, while the state beside it stays text.
            record.set("isdiscussion", static_cast<long long>(std::stoll(row[3].value_or("0"))));
            record.set("F_SERVICE_ORGANIZATION", row[6].value_or(""));
            record.set("F_OPERATOR", row[2].value_or(""));
            record.set("F_APPLICATIONCODE", row[7].value_or(""));
            first = false;
        }
        steps.push(std::move(record));
    }
    return Reply::json(successWithTextFlag(steps));
}

// A finished application of the resident, rated once with 0, 1 or 2.
Reply doneItemDiscuss(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string value = request.text("F_VALUE");
    // The text is compared exactly, so a missing value, "01" or "3" stops here before the
    // application is looked up.
    if (value != "0" && value != "1" && value != "2") return Reply::json(failure("评价参数有误"));
    auto application = ownApplication(context, *resident, "code", request.text("F_APPLICATIONCODE"));
    if (!application) return Reply::json(failure("申报不存在"));
    // State "5" is the finished one. This test comes before the rating test, so an unfinished
    // application is always answered as unfinished.
    if ((*application)[1].value_or("") != "5") return Reply::json(failure("该申报尚未办结"));
    if ((*application)[3].value_or("0") != "0") return Reply::json(failure("该申报已评价"));
    // The flag and the rating are set together. The flag is what marks an application as rated,
    // since "0" is itself a valid rating; a later call then stops at the check above.
    context.db.run("UPDATE hall_application_records SET isdiscussion = 1, rating = ? WHERE guid = ?",
                   {value, (*application)[0].value_or("")});
    return Reply::json(successWithTextFlag(platform::Value::object({{"result", "true"}})));
}

Reply backItemExplan(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    platform::Value reasons = platform::Value::array();
    // Unlike the other two operations, this one is asked by the application's guid, not by its
    // number.
    auto application = ownApplication(context, *resident, "guid", request.text("sxid"));
    // State "7" is the returned one; any other state, or no such application, gives an empty list
    // rather than a failure. SQ-10002-7 answers its one reason, SQ-10002-5 answers nothing.
    if (application && (*application)[1].value_or("") == "7")
        reasons.push(platform::Value::object({{"F_OPINION", (*application)[4].value_or("")}}));
    return Reply::json(successWithTextFlag(reasons));
}

// One sample, spread over three tables by seed. The matter is a guid in hall_matters, and each
// step pairs a node name with the time it ended.
struct SampleApplication {
    const char* guid;
    const char* code;
    const char* matter;
    const char* state;
    const char* operatorName;
    const char* appliedAt;
    const char* reason;
    std::vector<std::pair<const char*, const char*>> steps;
};

void seed(Context& context) {
    // Without this account there is nobody to own the samples, so none are written.
    auto resident = residentByAccount(context.db, "10002");
    if (!resident) return;
    const SampleApplication samples[] = {
        {"SQ-10002-5", "SB20261102001", "M001", "5", "王芳", "2026-11-02 09:30:00", "",
         {{"受理", "2026-11-02 09:30:00"}, {"审核", "2026-11-05 15:10:00"}, {"办结", "2026-11-09 10:00:00"}}},
        {"SQ-10002-4", "SB20261015002", "M010", "4", "李强", "2026-10-15 08:40:00", "",
         {{"申报", "2026-10-15 08:40:00"},
          {"预审", "2026-10-15 14:00:00"},
          {"受理", "2026-10-16 09:00:00"},
          {"初审", "2026-10-17 10:20:00"},
          {"复审", "2026-10-20 11:00:00"},
          {"审批", "2026-10-22 16:30:00"},
          {"制证", "2026-10-27 09:15:00"},
          {"送达", "2026-10-29 13:45:00"},
          {"待领取", "2026-10-30 08:30:00"}}},
        {"SQ-10002-7", "SB20261120003", "M004", "7", "赵敏", "2026-11-20 10:05:00",
         "材料不全：请补充近六个月的失业登记证明和银行卡复印件后重新申报。", {{"申报", "2026-11-20 10:05:00"}}},
    };
    for (const auto& s : samples) {
        // Parents go in first: the record refers to the application, and the steps refer to the
        // record's number. The matters M001, M004 and M010 must be in hall_matters already.
        context.db.run(
            "INSERT INTO hall_applications (guid, resident_id, matter_guid, pos, state, created_at) "
            "VALUES (?, ?, ?, '380702', ?, ?)",
            {std::string(s.guid), resident->id, std::string(s.matter), std::string(s.state), std::string(s.appliedAt)});
        context.db.run(
            "INSERT INTO hall_application_records (guid, code, operator, reason) VALUES (?, ?, ?, ?)",
            {std::string(s.guid), std::string(s.code), std::string(s.operatorName), std::string(s.reason)});
        // Restarts at 0 for each application, because the steps' key is the number and the sort
        // together.
        long long sort = 0;
        for (const auto& [node, at] : s.steps)
            context.db.run("INSERT INTO hall_application_steps (code, sort, node, ended_at) VALUES (?, ?, ?, ?)",
                           {std::string(s.code), sort++, std::string(node), std::string(at)});
    }
}

}  // namespace

// The seed writes to hall_applications and refers to hall_matters, which installOnlineAffairs sets
// up, so that feature's schema and seed have to run before this one's.
void installHandlingRecords(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/ywcx/ywcx_itemHandle", itemHandle);
    routes.post("/ywcx/ywcx_doneItemDiscuss", doneItemDiscuss);
    routes.post("/ywcx/ywcx_backItemExplan", backItemExplan);
}

}  // namespace sandbox::government
