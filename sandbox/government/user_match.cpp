// The government-service hall: whether a signed-in resident has filled in
// the applicant data the hall's affairs need.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::government {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_applicants (
    resident_id INTEGER PRIMARY KEY REFERENCES residents(id) ON DELETE CASCADE,
    true_name TEXT NOT NULL,
    id_card TEXT NOT NULL
);
)";

// "yhdl/yhdl_userMatch": "data"."result" "true" once the applicant data are
// on file, else "false" (no resident has any at first).
Reply userMatch(const Request& request, Context& context) {
    auto token = request.field("userToken");
    if (!token || token->empty()) return Reply::json(failureReply(ServerId::Government, "缺少参数 userToken"));
    auto resident = residentByToken(context.db, *token);
    if (!resident) return Reply::json(failureReply(ServerId::Government, "用户令牌失效，请重新登录"));
    const bool known = context.db.scalar("SELECT 1 FROM hall_applicants WHERE resident_id = ?", {resident->id})
                           .has_value();
    return Reply::json(platform::Value::object({
        {"flag", "1"},
        {"data", platform::Value::object({{"result", known ? "true" : "false"}})},
    }));
}

}  // namespace

void installUserMatch(Installer& installer) {
    installer.schema(kSchema);
    installer.routes(ServerId::Government).post("/yhdl/yhdl_userMatch", userMatch);
}

}  // namespace sandbox::government
