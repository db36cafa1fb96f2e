// The government-service hall's applicant data ("yhdl"): one record per
// resident (name, contact person, mobile number, address), asked for by
// "yhdl_userMatch", read by "yhdl_user", written by "yhdl_userAdd" and
// "yhdl_userUpdate"; and the written consultations ("wyzx_consultAdd"),
// kept per resident for the consultation lists, to the departments below.
#include <string>

#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

// resident_id is the primary key of hall_applicant_data, which keeps it to one record per
// resident; save() checks for a record before it inserts. A consultation's answer_id refers to
// hall_departments, so a department's row has to exist before a consultation can name it.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_applicant_data (
    resident_id INTEGER PRIMARY KEY REFERENCES residents(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    contract TEXT NOT NULL,
    mobilephone TEXT NOT NULL,
    address TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_departments (
    unit_name TEXT PRIMARY KEY,
    short_name TEXT NOT NULL,
    display_name TEXT NOT NULL,
    messaging_id TEXT NOT NULL,
    telephone TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_consultations (
    guid TEXT PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    pos TEXT NOT NULL,
    title TEXT NOT NULL,
    answer_id TEXT NOT NULL REFERENCES hall_departments(unit_name),
    answer_org TEXT NOT NULL,
    telephone TEXT NOT NULL,
    phone_public TEXT NOT NULL,
    public TEXT NOT NULL,
    content TEXT NOT NULL,
    state TEXT NOT NULL,
    asked_at TEXT NOT NULL,
    answer TEXT NOT NULL DEFAULT '',
    rated INTEGER NOT NULL DEFAULT 0
);
)";

// The members stand in the order of the hall_departments columns, and the table below fills them
// by position.
struct Department {
    const char* unitName;
    const char* shortName;
    const char* displayName;
    const char* messagingId;
    const char* telephone;
};

constexpr Department kDepartments[] = {
    {"D001", "民政局", "维萨市澄岚区民政局", "30001", "0551-62001001"},
    {"D002", "人社局", "维萨市澄岚区人力资源和社会保障局", "30002", "0551-62001002"},
    {"D003", "市场监管局", "维萨市澄岚区市场监督管理局", "30003", "0551-62001003"},
};

platform::Value failure(std::string_view message) { return failureReply(ServerId::Government, message); }

// "flag" is "1" for both outcomes: the request itself was handled, and "result" alone carries the
// yes or no, as the text "true" or "false" rather than a boolean.
platform::Value result(bool done) {
    return platform::Value::object(
        {{"flag", "1"}, {"data", platform::Value::object({{"result", done ? "true" : "false"}})}});
}

// Whether the resident has a record. userMatch answers this directly, and save() uses it to choose
// between adding and changing.
bool onFile(Context& context, const Resident& resident) {
    return context.db.scalar("SELECT 1 FROM hall_applicant_data WHERE resident_id = ?", {resident.id}).has_value();
}

// signedIn() fills refusal when it gives no resident, so the handlers here return that reply
// unchanged before they touch any data.
Reply userMatch(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    return Reply::json(result(onFile(context, *resident)));
}

Reply user(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto rows = context.db.query(
        "SELECT name, contract, mobilephone, address FROM hall_applicant_data WHERE resident_id = ?", {resident->id});
    // Having no record is not an error: the reply still has "flag" "1", with an empty "data"
    // object in place of the four fields.
    if (rows.empty()) return Reply::json(platform::Value::object({{"flag", "1"}, {"data", platform::Value::object({})}}));
    const auto& row = rows.front();
    return Reply::json(platform::Value::object({
        {"flag", "1"},
        {"data", platform::Value::object({{"name", row[0].value_or("")},
                                          {"contract", row[1].value_or("")},
                                          {"mobilephone", row[2].value_or("")},
                                          {"address", row[3].value_or("")}})},
    }));
}

// "yhdl_userAdd" adds a record where there is none; "yhdl_userUpdate"
// changes one that exists. Either answers "result" "false" otherwise.
Reply save(const Request& request, Context& context, bool update) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    // All six fields must be sent, though "type" and "pos" are only checked for and not stored.
    // The loop stops at the first one missing, so the message names a single field.
    for (const char* name : {"type", "pos", "name", "contract", "mobilephone", "address"})
        if (!request.field(name)) return Reply::json(failure(std::string("缺少参数 ") + name));
    if (request.text("mobilephone").empty()) return Reply::json(failure("手机号码不能为空"));
    // A record must exist for an update and must not exist for an add. With a record on file, an
    // add compares true with false and answers "false", which also keeps the INSERT below from
    // meeting the primary key.
    if (onFile(context, *resident) != update) return Reply::json(result(false));
    const std::string name = request.text("name"), contract = request.text("contract"),
                      mobile = request.text("mobilephone"), address = request.text("address");
    if (update)
        context.db.run(
            "UPDATE hall_applicant_data SET name = ?, contract = ?, mobilephone = ?, address = ? WHERE resident_id = ?",
            {name, contract, mobile, address, resident->id});
    else
        context.db.run(
            "INSERT INTO hall_applicant_data (resident_id, name, contract, mobilephone, address) VALUES (?, ?, ?, ?, ?)",
            {resident->id, name, contract, mobile, address});
    return Reply::json(result(true));
}

// Takes a consultation from the signed-in resident. All nine fields must be present, but F_FZRNAME
// is not stored. The department's name and telephone are kept as sent, not looked up from
// hall_departments.
Reply consultAdd(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    for (const char* name : {"pos", "F_TITLE", "F_ANSWERID", "F_ANSWERORG", "F_ZRRPHONE", "F_FZRNAME", "F_TELGK",
                             "F_SFGK", "F_CONTEXT"})
        if (!request.field(name)) return Reply::json(failure(std::string("缺少参数 ") + name));
    // answer_id refers to hall_departments, so an unknown department is refused here with a
    // message of its own instead of reaching the INSERT.
    if (!context.db.scalar("SELECT 1 FROM hall_departments WHERE unit_name = ?", {request.text("F_ANSWERID")}))
        return Reply::json(failure("咨询部门不存在"));
    // A new consultation starts in state '1'. The answer and rated columns are left to their
    // defaults, '' and 0; the answered sample in seed() has state '2' and an answer text.
    context.db.run(
        "INSERT INTO hall_consultations (guid, resident_id, pos, title, answer_id, answer_org, telephone, "
        "phone_public, public, content, state, asked_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?)",
        {platform::uuidString(), resident->id, request.text("pos"), request.text("F_TITLE"), request.text("F_ANSWERID"),
         request.text("F_ANSWERORG"), request.text("F_ZRRPHONE"), request.text("F_TELGK"), request.text("F_SFGK"),
         request.text("F_CONTEXT"), nowText(context)});
    return Reply::json(result(true));
}

// The departments go in first because the sample consultation refers to 'D001'.
void seed(Context& context) {
    for (const auto& d : kDepartments)
        context.db.run(
            "INSERT INTO hall_departments (unit_name, short_name, display_name, messaging_id, telephone) "
            "VALUES (?, ?, ?, ?, ?)",
            {std::string(d.unitName), std::string(d.shortName), std::string(d.displayName),
             std::string(d.messagingId), std::string(d.telephone)});
    // The second sample resident has applicant data and one answered
    // consultation; the others start without, as a new user does.
    auto resident = residentByAccount(context.db, "10002");
    // Without the sample resident the departments stay in place and only the personal samples are
    // left out.
    if (!resident) return;
    // The resident's own name serves as the contact person too.
    context.db.run(
        "INSERT INTO hall_applicant_data (resident_id, name, contract, mobilephone, address) VALUES (?, ?, ?, ?, ?)",
        {resident->id, resident->name, resident->name, resident->phone, std::string("维萨市澄岚区北门路 8 号")});
    // The SQL names 'D001' while the name and telephone come from kDepartments[0], so that entry
    // has to remain D001 if the table is reordered.
    context.db.run(
        "INSERT INTO hall_consultations (guid, resident_id, pos, title, answer_id, answer_org, telephone, "
        "phone_public, public, content, state, asked_at, answer) VALUES (?, ?, '380702', ?, 'D001', ?, ?, '0', "
        "'不公开', ?, '2', '2026-11-02 09:30:00', ?)",
        {platform::uuidString(), resident->id, std::string("低保申请需要哪些材料？"), std::string(kDepartments[0].displayName),
         std::string(kDepartments[0].telephone), std::string("家里老人想申请低保，请问要带什么材料？"),
         std::string("请携带户口簿、身份证和收入证明到街道便民服务中心办理。")});
}

}  // namespace

// Adding and updating share save(); the two lambdas differ only in the flag that says whether a
// record must already exist.
void installApplicantData(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/yhdl/yhdl_userMatch", userMatch);
    routes.post("/yhdl/yhdl_user", user);
    routes.post("/yhdl/yhdl_userAdd", [](const Request& r, Context& c) { return save(r, c, false); });
    routes.post("/yhdl/yhdl_userUpdate", [](const Request& r, Context& c) { return save(r, c, true); });
    routes.post("/wyzx/wyzx_consultAdd", consultAdd);
}

}  // namespace sandbox::government
