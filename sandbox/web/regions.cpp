// The city's regions (from the application's regions.json) and the region a
// resident chose.
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::web {

namespace {

// The primary key on `code` is what lets seedRegions skip codes already present. `served` holds 1
// or 0.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS regions (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    served INTEGER NOT NULL
);
)";

// A missing or unparsable file leaves the table as it was; with no rows in it, regionInfo turns
// down every region.
void seedRegions(Context& context) {
    auto text = platform::readFile(context.resourceDir + "/regions.json");
    auto list = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!list) return;
    // The served list goes first: INSERT OR IGNORE keeps the first row of a code, so one found in
    // both lists stays served. For the same reason, seeding again does not update existing rows.
    for (const auto& [key, served] : {std::pair<const char*, long long>{"served", 1}, {"inPreparation", 0}}) {
        const auto& rows = (*list)[key];
        for (const auto& row : rows.items()) {
            const std::string code = row["areaNumber"].stringValue();
            const std::string name = row["area"].stringValue();
            if (code.empty()) continue;
            context.db.run("INSERT OR IGNORE INTO regions (code, name, served) VALUES (?, ?, ?)", {code, name, served});
        }
    }
}

// "userAccount=…&Region=…": the region a resident lives in; only a served
// region is taken.
Reply regionInfo(const Request& request, Context& context) {
    auto account = request.field("userAccount");
    auto code = request.field("Region");
    if (!account || !code) return Reply::json(failureReply(ServerId::Web, "缺少参数"));
    auto resident = residentByAccount(context.db, *account);
    if (!resident) return Reply::json(failureReply(ServerId::Web, "用户不存在"));
    auto served = context.db.scalar("SELECT served FROM regions WHERE code = ?", {*code});
    // The value is compared as text. An unknown code gives no value and a region in preparation
    // gives "0"; both get the same refusal, before the resident's row is touched.
    if (!served || *served != "1") return Reply::json(failureReply(ServerId::Web, "该地区暂未开通"));
    context.db.run("UPDATE residents SET region = ? WHERE id = ?", {*code, resident->id});
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", "设置成功"}}));
}

}  // namespace

void installRegions(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRegions);
    installer.routes(ServerId::Web).post("/web/region/info", regionInfo);
}

}  // namespace sandbox::web
