// The government-service hall's online affairs and directories: the region's
// departments (each with a messaging account for its chat), the personal and
// enterprise service themes with their icons, the matters of each
// department and theme with their service guides, the applications that
// "wssb_matter_store" creates, the department pages and the public phones;
// and, on the second web server, the department evaluation page and the
// theme icons.
#include <string>

#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/avatar.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/government/evaluation_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/password_hash.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/department_accounts.h"
#include "sandbox/government/hall_replies.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

using hall_reply::failure;
using hall_reply::success;

// The hall_departments table isn't created here and must exist by the time the seed runs. A page
// row adds the public details and the messaging password to one department. In hall_matter_lists
// the owner is either a department or a theme, which is why it has no foreign key; the two kinds
// of identifier must therefore stay distinct, as D001 and T01 are. The phone records are kept as
// whole JSON texts because the two kinds have different fields.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_department_pages (
    unit_name TEXT PRIMARY KEY REFERENCES hall_departments(unit_name),
    duties TEXT NOT NULL,
    phone TEXT NOT NULL,
    window_phone TEXT NOT NULL,
    work_time TEXT NOT NULL,
    address TEXT NOT NULL,
    messaging_password TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_themes (
    unit_name TEXT PRIMARY KEY,
    kind INTEGER NOT NULL,
    short_name TEXT NOT NULL,
    colour INTEGER NOT NULL,
    sort INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_matters (
    guid TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    unit_name TEXT NOT NULL REFERENCES hall_departments(unit_name),
    guide TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_matter_lists (
    owner TEXT NOT NULL,
    guid TEXT NOT NULL REFERENCES hall_matters(guid),
    sort INTEGER NOT NULL,
    PRIMARY KEY (owner, guid)
);
CREATE TABLE IF NOT EXISTS hall_applications (
    guid TEXT PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    matter_guid TEXT NOT NULL REFERENCES hall_matters(guid),
    pos TEXT NOT NULL,
    state TEXT NOT NULL,
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_phones (
    kind INTEGER NOT NULL,
    sort INTEGER NOT NULL,
    record TEXT NOT NULL,
    PRIMARY KEY (kind, sort)
);
)";

// The three theme reply elements' kinds: departments, personal, enterprise.
constexpr const char* kThemeTypes[] = {"0", "1", "2"};

// An empty messagingId tells seed that the department's row comes from elsewhere; the short name,
// display name and telephone given here then go unused, and seed reads the telephone back from the
// table.
struct DepartmentPage {
    const char* unitName;
    const char* shortName;
    const char* displayName;
    const char* messagingId;
    const char* telephone;
    const char* duties;
    const char* windowPhone;
    const char* workTime;
    const char* address;
};

// The first three are the consultation departments the applicant-data
// feature seeds; the others join them here.
constexpr DepartmentPage kPages[] = {
    {"D001", "民政局", "", "", "", "负责社会救助、社会福利、社会事务和基层政权建设，承担低保、临时救助和婚姻登记等工作。",
     "0551-6200111", "周一至周五 8:30-12:00，14:30-17:30", "维萨市澄岚区北门路 8 号"},
    {"D002", "人社局", "", "", "", "负责就业创业、社会保险、劳动关系和人才服务工作。", "0551-6200112",
     "周一至周五 9:00-17:00", "维萨市澄岚区人民路 21 号"},
    {"D003", "市场监管局", "", "", "", "负责市场主体登记、食品药品安全和消费者权益保护工作。", "0551-6200113",
     "周一至周五 9:00-17:00", "维萨市澄岚区长江路 5 号"},
    {"D004", "公安分局", "维萨市公安局澄岚分局", "30004", "0551-62001004", "负责户籍、出入境和治安管理工作。",
     "0551-6200114", "周一至周日 9:00-17:00", "维萨市澄岚区望江路 100 号"},
    {"D005", "卫健委", "维萨市澄岚区卫生健康委员会", "30005", "0551-62001005", "负责医疗卫生、计划生育和健康促进工作。",
     "0551-6200115", "周一至周五 9:00-17:00", "维萨市澄岚区南湖路 3 号"},
    {"D006", "住建局", "维萨市澄岚区住房和城乡建设局", "30006", "0551-62001006", "负责住房保障、建筑市场和城市建设管理工作。",
     "0551-6200116", "周一至周五 9:00-17:00", "维萨市澄岚区东风路 66 号"},
};

// The kind doubles as the index of the theme's list in the themes reply. The colour is stored as a
// plain integer and is what the icon is drawn from.
struct Theme {
    const char* unitName;
    int kind;  // 1 personal, 2 enterprise
    const char* shortName;
    long long colour;
};

// The position in this table becomes the sort value, so moving an entry changes the order shown.
constexpr Theme kThemes[] = {
    {"T01", 1, "生育收养", 0xF2994A}, {"T02", 1, "社会保障", 0x47C9BC}, {"T03", 1, "户籍办理", 0x5B8DEF},
    {"T11", 2, "设立变更", 0xEB5757}, {"T12", 2, "年检年报", 0x9B51E0}, {"T13", 2, "资质认证", 0x27AE60},
};

// The unitName is the department in charge and supplies the guide's contact details; the owners
// decide only where the matter is listed. The two can differ: M003 belongs to D001 but is listed
// under T01 alone. Unused owner places are nullptr.
struct Matter {
    const char* guid;
    const char* name;
    const char* unitName;
    const char* owners[3];  // departments and themes that list it
};

// The position counts here: it sets the order within each list and goes into the guide's operation
// number and second telephone number. Inserting an entry in the middle renumbers those after it,
// so new matters belong at the end.
constexpr Matter kMatters[] = {
    {"M001", "最低生活保障申请", "D001", {"D001", "T02", nullptr}},
    {"M002", "临时救助申请", "D001", {"D001", "T02", nullptr}},
    {"M003", "收养登记", "D001", {"T01", nullptr, nullptr}},
    {"M004", "失业保险金申领", "D002", {"D002", "T02", nullptr}},
    {"M005", "生育津贴申领", "D002", {"D002", "T01", nullptr}},
    {"M006", "个体工商户设立登记", "D003", {"D003", "T11", nullptr}},
    {"M007", "企业名称变更登记", "D003", {"D003", "T11", nullptr}},
    {"M008", "企业年度报告公示", "D003", {"T12", nullptr, nullptr}},
    {"M009", "户口迁入", "D004", {"D004", "T03", nullptr}},
    {"M010", "居民身份证换领", "D004", {"D004", "T03", nullptr}},
    {"M011", "出生医学证明办理", "D005", {"D005", "T01", nullptr}},
    {"M012", "医疗机构执业登记", "D005", {"D005", "T13", nullptr}},
    {"M013", "建筑业企业资质认定", "D006", {"D006", "T13", nullptr}},
    {"M014", "公共租赁住房申请", "D006", {"D006", "T12", nullptr}},
};

// Text that isn't valid JSON becomes a default value instead of an error.
platform::Value parsed(const std::string& json) { return platform::Value::parseJSON(json).value_or(platform::Value()); }

// Shared by the theme reply and the department directory, so a field added here appears in both.
// Columns that are null are sent as empty text.
platform::Value departmentRecords(Context& context) {
    platform::Value records = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT unit_name, short_name, display_name, messaging_id, telephone FROM hall_departments "
             "ORDER BY unit_name"))
        records.push(platform::Value::object({{"F_UNITNAME", row[0].value_or("")},
                                              {"F_SHORTNAME", row[1].value_or("")},
                                              {"F_DISPLAYNAME", row[2].value_or("")},
                                              {"F_HXID", row[3].value_or("")},
                                              {"F_LXTEL", row[4].value_or("")}}));
    return records;
}

// Builds an absolute address on the second web server from the origin the client used. The path
// must match what governmentPage takes apart: the theme T01 gives a path ending in
// /web/gov/icons/T01.png, from which that handler gets T01 back.
std::string iconAddress(const Request& request, std::string_view unitName) {
    return request.origin + std::string(serverBase(ServerId::SecondWeb).prefix) + "/web/gov/icons/" +
           std::string(unitName) + ".png";
}

Reply themes(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    // Index 0 holds the departments; 1 and 2 are filled below by the theme's kind.
    platform::Value lists[3] = {departmentRecords(context), platform::Value::array(), platform::Value::array()};
    for (const auto& row : context.db.query("SELECT unit_name, kind, short_name FROM hall_themes ORDER BY sort")) {
        const int kind = std::stoi(row[1].value_or("1"));
        // The kind is used as an array index next, so anything beyond 2 would write outside the
        // lists, and 0 would put a theme among the departments.
        if (kind < 1 || kind > 2) continue;
        const std::string unit = row[0].value_or("");
        lists[kind].push(platform::Value::object(
            {{"F_UNITNAME", unit}, {"F_SHORTNAME", row[2].value_or("")}, {"PIC_URL", iconAddress(request, unit)}}));
    }
    // These keys, kThemeTypes and the lists run in parallel, so they must keep the same order.
    // Each element names its list differently: the one of type "1" has personalData, the one of
    // type "2" enterpriseData, and the list itself sits in an inner "data".
    constexpr const char* kKeys[] = {"bumenData", "personalData", "enterpriseData"};
    platform::Value data = platform::Value::array();
    for (int i = 0; i < 3; ++i)
        data.push(platform::Value::object(
            {{"type", kThemeTypes[i]}, {kKeys[i], platform::Value::object({{"data", lists[i]}})}}));
    return Reply::json(success(std::move(data)));
}

Reply matterList(const Request& request, Context& context) {
    // Only presence is tested, so empty values pass.
    if (!request.field("pos") || !request.field("id") || !request.field("type"))
        return Reply::json(failure("缺少参数"));
    platform::Value matters = platform::Value::array();
    // The id alone picks the list, as departments and themes share the owner column. D001 gives
    // M001 and M002; T02 gives M001, M002 and M004. An unknown id gives an empty list, not a
    // failure.
    for (const auto& row : context.db.query(
             "SELECT m.guid, m.name FROM hall_matter_lists l JOIN hall_matters m ON m.guid = l.guid "
             "WHERE l.owner = ? ORDER BY l.sort",
             {request.text("id")}))
        matters.push(platform::Value::object({{"F_GUID", row[0].value_or("")}, {"F_OPERATIONNAME", row[1].value_or("")}}));
    return Reply::json(success(std::move(matters)));
}

Reply matterInfo(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    auto guide = context.db.scalar("SELECT guide FROM hall_matters WHERE guid = ?", {request.text("F_GUID")});
    if (!guide) return Reply::json(failure("事项不存在"));
    // The guide is stored as JSON text and parsed again here so that it nests in the reply as an
    // object, not as a quoted string.
    return Reply::json(success(parsed(*guide)));
}

// A new application of the resident for the matter, in state "0" (not yet
// submitted), answered with its identifier.
Reply matterStore(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string matter = request.text("sxid");
    // An unknown matter is answered with flag 1 and result "false", not with the failure envelope,
    // so a client has to read the result as well as the flag. The check also keeps the insert
    // below from referring to a matter that doesn't exist.
    if (!context.db.scalar("SELECT 1 FROM hall_matters WHERE guid = ?", {matter}))
        return Reply::json(platform::Value::object(
            {{"flag", 1}, {"data", platform::Value::object({{"result", "false"}})}}));
    // Made before the insert because the reply hands the same identifier back as newsxid.
    const std::string guid = platform::uuidString();
    context.db.run(
        "INSERT INTO hall_applications (guid, resident_id, matter_guid, pos, state, created_at) "
        "VALUES (?, ?, ?, ?, '0', ?)",
        {guid, resident->id, matter, request.text("pos"), nowText(context)});
    return Reply::json(success(platform::Value::object({{"result", "true"}, {"newsxid", guid}})));
}

Reply departmentList(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    // Flag "0": the hall's directory; "1": the departments that answer
    // written consultations, here the same.
    const std::string flag = request.text("flag");
    if (flag != "0" && flag != "1") return Reply::json(failure("参数 flag 有误"));
    // The list is wrapped once more, so it is found at data.data in the reply, unlike the matter
    // and phone lists, which sit directly in data.
    return Reply::json(success(platform::Value::object({{"data", departmentRecords(context)}})));
}

// The department's messaging account, made in the hub when it lost it.
bool departmentAccount(Context& context, const std::string& unitName, std::string& account, std::string& name) {
    // The join needs the page row as well, since the messaging password is kept there; without it
    // the result is false and the two outputs are left untouched.
    auto rows = context.db.query(
        "SELECT d.messaging_id, d.short_name, p.messaging_password FROM hall_departments d "
        "JOIN hall_department_pages p ON p.unit_name = d.unit_name WHERE d.unit_name = ?",
        {unitName});
    if (rows.empty()) return false;
    account = rows[0][0].value_or("");
    // The chat name is the short name with a fixed ending, as in 民政局服务窗口.
    name = rows[0][1].value_or("") + "服务窗口";
    // The outputs are already filled at this point even if the call fails, so callers must use
    // them only when the result is true. Passing the stored password lets the account be made
    // again with the same credentials.
    return context.ensureMessagingAccount(account, rows[0][2].value_or(""));
}

Reply departmentInfo(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    const std::string unit = request.text("orgid");
    auto rows = context.db.query(
        "SELECT duties, phone, window_phone, work_time, address FROM hall_department_pages WHERE unit_name = ?",
        {unit});
    // Tested before the messaging account so that an unknown department gets its own message;
    // departmentAccount returns false for both cases and couldn't tell them apart.
    if (rows.empty()) return Reply::json(failure("部门不存在"));
    std::string account, name;
    // Without a working chat account the whole page is refused, although its texts have been read.
    if (!departmentAccount(context, unit, account, name)) return Reply::json(failure("部门客服暂不可用"));
    const auto& row = rows[0];
    // The hyphen in "win-phone" is part of the reply format; the seeded phone records spell it the
    // same way.
    platform::Value departList = platform::Value::object({{"dep_info", row[0].value_or("")},
                                                          {"dep_phone", row[1].value_or("")},
                                                          {"win-phone", row[2].value_or("")},
                                                          {"work_time", row[3].value_or("")},
                                                          {"dep_address", row[4].value_or("")}});
    // The place in the array carries meaning: the details come first, the chat account third, and
    // the empty object between them keeps the third in its place.
    return Reply::json(success(platform::Value::array(
        {platform::Value::object({{"departList", departList}}), platform::Value::object(),
         platform::Value::object({{"chatList", platform::Value::object({{"name", name}, {"account", account}})}})})));
}

Reply phoneList(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    const std::string type = request.text("type");
    // Letting only these two texts through also means that the stoll below can't throw.
    if (type != "0" && type != "1") return Reply::json(failure("参数 type 有误"));
    platform::Value records = platform::Value::array();
    // Kind 0 holds the departments' numbers and kind 1 the hotline groups; each row is one
    // finished record that only needs parsing.
    for (const auto& row : context.db.query("SELECT record FROM hall_phones WHERE kind = ? ORDER BY sort",
                                            {std::stoll(type)}))
        records.push(parsed(row[0].value_or("")));
    return Reply::json(success(std::move(records)));
}

// The evaluation page and the theme icons.
Reply governmentPage(const Request& request, Context& context) {
    constexpr std::string_view kIcons = "/web/gov/icons/";
    if (request.path == "/web/gov/evaluate.html") return evaluationPage(request);
    if (request.path.starts_with(kIcons) && request.path.ends_with(".png")) {
        // Cuts the theme out from between prefix and ending: /web/gov/icons/T01.png has 22
        // characters, less 15 and 4 leaves the 3 of T01. The prefix ends in a slash and the ending
        // starts with a dot, so they can't overlap and the length can't go below zero. A name of
        // just ".png" gives an empty theme.
        const std::string unit = request.path.substr(kIcons.size(), request.path.size() - kIcons.size() - 4);
        auto colour = context.db.scalar("SELECT colour FROM hall_themes WHERE unit_name = ?", {unit});
        // An unknown theme and a drawing that fails both fall through to the 404.
        if (colour)
            if (auto png = drawAvatar(static_cast<std::uint32_t>(std::stoll(*colour)), 80))
                return Reply::file(std::move(*png), "image/png");
    }
    return Reply::text(404, "not found");
}

// Builds the JSON that matterInfo later returns, once per matter at seeding time. Changing the
// text here therefore doesn't alter guides that are already stored.
std::string guideFor(const Matter& matter, const DepartmentPage& department, const std::string& departmentName,
                     int index) {
    const std::string n = std::to_string(index + 1);
    // The index counts from 0 and the numbers from 1, padded to a fixed width. Index 8 gives
    // 340702009 and 0551-62009009; index 9 gives 340702010 and 0551-62009010. The padding covers
    // two digits, so the width holds up to 99 matters.
    platform::Value sxgs = platform::Value::object({
        {"F_OPERATIONNAME", matter.name},
        {"F_OPERATIONID", std::string("3407020") + (index < 9 ? "0" : "") + n},
        {"F_TYPE", "即办件"},
        {"F_SHORTNAME", departmentName},
        {"F_SERVEOBJECT", "自然人"},
        {"FTRANSACTLIMIT", "5个工作日"},
        {"F_TEL", std::string(department.windowPhone) + "、0551-62009" + (index < 9 ? "00" : "0") + n},
        {"F_MONITOR_TEL", "0551-12345"},
        {"F_SFBZ", "不收费"},
        {"F_TRANSACTACCORDING", "《维萨市政务服务事项管理办法》"},
        {"F_UNITNAME", matter.unitName},
    });
    // The step limits of 1, 3 and 1 days add up to the 5 working days stated above; change them
    // together.
    platform::Value steps = platform::Value::array(
        {platform::Value::object(
             {{"F_TACHEID", "1"}, {"F_TACHENAME", "受理"}, {"F_PRINCIPAL", "窗口人员"}, {"F_TIMELIMIT", "1日"}}),
         platform::Value::object(
             {{"F_TACHEID", "2"}, {"F_TACHENAME", "审核"}, {"F_PRINCIPAL", "科室负责人"}, {"F_TIMELIMIT", "3日"}}),
         platform::Value::object(
             {{"F_TACHEID", "3"}, {"F_TACHENAME", "办结"}, {"F_PRINCIPAL", "分管领导"}, {"F_TIMELIMIT", "1日"}})});
    platform::Value conditions = platform::Value::array(
        {platform::Value::object({{"F_TRANECTTERM", "申请人为本区常住居民或在本区登记的单位"}}),
         platform::Value::object({{"F_TRANECTTERM", "申请材料齐全、符合法定形式"}})});
    // Only the application form, named after the matter, has a type and a document format; the
    // other two materials leave both empty.
    platform::Value materials = platform::Value::array(
        {platform::Value::object({{"F_MATERIALNAME", "申请人身份证"}, {"F_TYPE", ""}, {"F_M_MBLX", ""}}),
         platform::Value::object({{"F_MATERIALNAME", std::string(matter.name) + "申请表"}, {"F_TYPE", "1"},
                                  {"F_M_MBLX", "doc"}}),
         platform::Value::object({{"F_MATERIALNAME", "户口簿或营业执照"}, {"F_TYPE", ""}, {"F_M_MBLX", ""}})});
    // The general part is a single object but is still sent as an array of one, like the other
    // three parts.
    return platform::Value::object({{"sxgs", platform::Value::array({sxgs})},
                                    {"bllc", steps},
                                    {"bltj", conditions},
                                    {"blcl", materials}})
        .toJSON();
}

// Runs from parents to children: departments, their pages, themes, matters, then the lists that
// refer to matters. The inserts other than the departments' are plain ones with fixed keys, so
// they expect tables without these rows.
void seed(Context& context) {
    for (const auto& page : kPages) {
        // Tests for an empty string by its first character. Where a row is inserted, an existing
        // department of that name is kept as it is.
        if (*page.messagingId)
            context.db.run(
                "INSERT OR IGNORE INTO hall_departments (unit_name, short_name, display_name, messaging_id, telephone) "
                "VALUES (?, ?, ?, ?, ?)",
                {std::string(page.unitName), std::string(page.shortName), std::string(page.displayName),
                 std::string(page.messagingId), std::string(page.telephone)});
        // Read back from the table because the first three entries have no telephone or messaging
        // account of their own here, and because an ignored insert leaves the earlier row's values
        // in force.
        auto phone = context.db.scalar("SELECT telephone FROM hall_departments WHERE unit_name = ?",
                                       {std::string(page.unitName)});
        auto id = context.db.scalar("SELECT messaging_id FROM hall_departments WHERE unit_name = ?",
                                    {std::string(page.unitName)});
        const std::string password = randomSecret(16).value_or("");
        // The password is stored with the page so that departmentAccount can later present the
        // same one to the messaging hub.
        context.db.run(
            "INSERT INTO hall_department_pages (unit_name, duties, phone, window_phone, work_time, address, "
            "messaging_password) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {std::string(page.unitName), std::string(page.duties), phone.value_or(""), std::string(page.windowPhone),
             std::string(page.workTime), std::string(page.address), password});
        // The result isn't looked at: departmentAccount makes the same call whenever the
        // department's page is opened.
        if (id) context.ensureMessagingAccount(*id, password);
    }
    // One counter runs across both kinds. The reply splits the themes by kind, and each part keeps
    // its relative order.
    long long sort = 0;
    for (const auto& theme : kThemes)
        context.db.run("INSERT INTO hall_themes (unit_name, kind, short_name, colour, sort) VALUES (?, ?, ?, ?, ?)",
                       {std::string(theme.unitName), static_cast<long long>(theme.kind), std::string(theme.shortName),
                        theme.colour, sort++});
    int index = 0;
    for (const auto& matter : kMatters) {
        // Starts at the first page so that the pointer is never null; each matter in the table
        // names a department that has a page, so the loop replaces it with the right one.
        const DepartmentPage* department = &kPages[0];
        for (const auto& page : kPages)
            if (std::string_view(page.unitName) == matter.unitName) department = &page;
        // Taken from the table, not from kPages, so that the guide shows the name the directory
        // shows.
        const std::string departmentName = context.db
                                               .scalar("SELECT short_name FROM hall_departments WHERE unit_name = ?",
                                                       {std::string(matter.unitName)})
                                               .value_or("");
        context.db.run("INSERT INTO hall_matters (guid, name, unit_name, guide) VALUES (?, ?, ?, ?)",
                       {std::string(matter.guid), std::string(matter.name), std::string(matter.unitName),
                        guideFor(matter, *department, departmentName, index)});
        // The same index is used in each list, so a list's sort values can have gaps: T02 holds 0,
        // 1 and 3. Only their order counts. An owner must not appear twice for one matter, as
        // owner and guid form the key.
        for (const char* owner : matter.owners)
            if (owner)
                context.db.run("INSERT INTO hall_matter_lists (owner, guid, sort) VALUES (?, ?, ?)",
                               {std::string(owner), std::string(matter.guid), static_cast<long long>(index)});
        ++index;
    }
    // Department phones: one with only the window's number, one longer than
    // a dialled number; two hotline groups.
    const char* phones[][2] = {
        {"0", R"({"dep_shortname":"民政局","dep_phone":"0551-6200101","win-phone":"0551-6200111"})"},
        {"0", R"({"dep_shortname":"人社局","dep_phone":"","win-phone":"0551-6200112"})"},
        {"0", R"({"dep_shortname":"市场监管局","dep_phone":"0551-62001003-8001","win-phone":"0551-6200113"})"},
        {"1", R"({"NAME":"便民热线","TEL":"12345","count":"3","telllist":[{"NAME":"市长热线","TEL":"0551-12345"},)"
              R"({"NAME":"消费投诉","TEL":"12315"},{"NAME":"社保咨询","TEL":"12333"}]})"},
        {"1", R"({"NAME":"应急电话","TEL":"110","count":"3","telllist":[{"NAME":"报警","TEL":"110"},)"
              R"({"NAME":"火警","TEL":"119"},{"NAME":"急救","TEL":"120"}]})"},
    };
    // Runs on across both kinds, giving 0 to 2 for the departments and 3 and 4 for the hotline
    // groups; within a kind the order is still right.
    long long order = 0;
    for (const auto& phone : phones)
        context.db.run("INSERT INTO hall_phones (kind, sort, record) VALUES (?, ?, ?)",
                       {std::stoll(phone[0]), order++, std::string(phone[1])});
}

}  // namespace

// The seed fills pages for D001 to D003 without creating those departments, so the feature that
// seeds them has to come first.
void installOnlineAffairs(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/wssb/wssb_bumen_theme", themes);
    routes.post("/wssb/wssb_matter_list", matterList);
    routes.post("/wssb/wssb_matter_info", matterInfo);
    routes.post("/wssb/wssb_matter_store", matterStore);
    routes.post("/zwyw/zwgk_bumenList", departmentList);
    routes.post("/zwyw/zwgk_bumenInfo", departmentInfo);
    routes.post("/zwyw/zwgk_phoneList", phoneList);
    // This covers GET for the evaluation page and the icons; the form's answer arrives at the same
    // evaluate.html address by POST and has its own route below.
    installer.routes(ServerId::SecondWeb).getBelow("/web/gov/", governmentPage);
    installer.routes(ServerId::SecondWeb).post("/web/gov/evaluate.html",
                                               [](const Request& request, Context&) { return evaluationAnswer(request); });
}

// Makes the lookup in the unnamed namespace available to other features, with the same rule: use
// account and name only when the result is true.
bool hallDepartmentAccount(Context& context, const std::string& unitName, std::string& account, std::string& name) {
    return departmentAccount(context, unitName, account, name);
}

}  // namespace sandbox::government
