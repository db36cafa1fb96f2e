// The bicycle-rental server's rider check and the partner's page. Resident
// 10002 is on file with the partner (type "0" with name and identity
// number); everybody else must verify first. The partner page echoes the
// query values it received, still enciphered for the partner (the log
// shows only their names).
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::bike {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS bike_riders (
    phone TEXT PRIMARY KEY,
    real_name TEXT NOT NULL,
    cert_no TEXT NOT NULL,
    times INTEGER NOT NULL DEFAULT 0
);
)";

void seedRiders(Context& context) {
    if (auto rider = residentByAccount(context.db, "10002"))
        context.db.run("INSERT OR IGNORE INTO bike_riders (phone, real_name, cert_no, times) VALUES (?, ?, ?, 1)",
                       {rider->phone, "周远", "110105199001011234"});
}

// The peer trusts the phone it is given, as the operator's server does.
Reply riderInfo(const Request& request, Context& context) {
    auto phone = request.field("phone");
    if (!phone || phone->empty()) return Reply::json(failureReply(ServerId::Bike, "缺少手机号"));
    auto rows = context.db.query("SELECT real_name, cert_no, times FROM bike_riders WHERE phone = ?", {*phone});
    platform::Value data;
    if (rows.empty()) {
        data = platform::Value::object({{"type", "1"}, {"times", 0}, {"real_name", ""}, {"cert_no", ""}, {"phone", *phone}});
    } else {
        data = platform::Value::object({{"type", "0"},
                                        {"times", rows[0][2].value_or("0")},
                                        {"real_name", rows[0][0].value_or("")},
                                        {"cert_no", rows[0][1].value_or("")},
                                        {"phone", *phone}});
    }
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", data}}));
}

Reply partnerPage(const Request& request, Context&) {
    std::string fields;
    for (const char* name : {"name", "certno", "mobile", "qrcode"})
        fields += std::string("<li>") + name + "=" +
                  htmlEscaped(request.query.count(name) ? request.query.at(name) : std::string("(缺少)")) + "</li>";
    return htmlPage("扫码租车", "<h1>租车身份确认</h1><ul>" + fields + "</ul>");
}

}  // namespace

void installRiders(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRiders);
    installer.routes(ServerId::Bike).post("/morlask/bike.php/home/index/getBikeUserInfo", riderInfo);
    installer.routes(ServerId::BikePartnerWeb).getBelow("/Home/", partnerPage);
}

}  // namespace sandbox::bike
