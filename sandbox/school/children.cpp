// The school server's children of a parent account, each with the state of
// the school's review: the lists ("home/index", "home/index/getChildList"),
// registering a child ("home/index/addChilds"), deleting one
// ("home/index/deleteChilds") and an approved child's class cameras
// ("home/index/getClassChannel"). A new registration waits ("0") until
// "school.reviewSeconds" (a meta row, 60) have passed; then it is approved
// when the pupil is on the class roll, else rejected.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/recorder/recorder_catalogue.h"
#include "sandbox/sandbox.h"
#include "sandbox/school/catalogue.h"

namespace sandbox::school {

namespace {

// School and class ids are text, so code comparing them turns its numbers into strings first.
// approve_state is '0' waiting, '1' approved or '2' rejected. registered_at starts the wait for
// the review; a row without it is not picked up by review(). IF NOT EXISTS keeps the rows of an
// existing data folder, but also means that a column added here does not reach a table already
// made.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS school_registrations (
    id INTEGER PRIMARY KEY,
    parent_account TEXT NOT NULL,
    name TEXT NOT NULL,
    id_card TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '0',
    school_id TEXT NOT NULL DEFAULT '',
    school_name TEXT NOT NULL DEFAULT '',
    class_id TEXT NOT NULL DEFAULT '',
    approve_state TEXT NOT NULL DEFAULT '0',
    is_enable TEXT NOT NULL DEFAULT '1',
    picture TEXT NOT NULL DEFAULT '',
    guardian_name TEXT NOT NULL DEFAULT '',
    guardian_id_card TEXT NOT NULL DEFAULT '',
    guardian_phone TEXT NOT NULL DEFAULT '',
    registered_at INTEGER
);
)";

constexpr const char* kReviewSecondsKey = "school.reviewSeconds";
constexpr const char* kAdded = "新增子女信息成功!";

// Wall-clock time, because registered_at is stored in the database and compared again after a
// restart, when a steady clock's values would mean nothing.
long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A message for the form travels in "data", not in "msg": a refused registration has flag 1, the
// message as data and "ok" as msg, so the flag does not tell it from a success.
platform::Value reply(platform::Value data, std::string_view msg = "ok") {
    return platform::Value::object({{"flag", 1}, {"data", std::move(data)}, {"msg", std::string(msg)}});
}

void seedChildren(Context& context) {
    struct Child {
        const char* parent;
        const char* name;
        const char* idCard;
        const char* sex;
        int classId;
        const char* state;
    };
    // Seeded registrations were reviewed already (the waiting one stays waiting).
    constexpr Child kChildren[] = {
        {"10001", "林小满", "330106201601010015", "0", 131, "1"},
        {"10001", "林小禾", "330106201901010020", "1", 1711, "0"},
        {"10002", "周一诺", "330106201401010036", "1", 251, "2"},
        {"10002", "周一航", "330106201501010031", "0", 221, "1"},
        {"10004", "赵小宝", "330106201801010046", "0", 111, "1"},
    };
    for (const auto& child : kChildren) {
        // The school is derived from the class id, so the two columns cannot disagree: 1711 / 100
        // gives school 17.
        const School* school = schoolOfClass(child.classId);
        // registered_at stays NULL, which keeps the waiting child out of review()'s query; with a
        // time it would end up rejected, since it is on no class roll.
        context.db.run("INSERT INTO school_registrations (parent_account, name, id_card, sex, school_id, school_name, "
                       "class_id, approve_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {std::string(child.parent), std::string(child.name), std::string(child.idCard),
                        std::string(child.sex), std::to_string(school ? school->id : 0),
                        std::string(school ? school->name : ""), std::to_string(child.classId),
                        std::string(child.state)});
    }
    context.db.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?, '60')", {std::string(kReviewSecondsKey)});
}

// Reviews the registrations whose time has come.
void review(Context& context) {
    // A missing row gives 60 through value_or; a value that is not a number throws and leaves the
    // 60 set here.
    long long seconds = 60;
    try {
        seconds = std::stoll(context.db.scalar("SELECT value FROM meta WHERE key = ?", {std::string(kReviewSecondsKey)})
                                 .value_or("60"));
    } catch (const std::exception&) {
    }
    // No timer runs the review: childrenOf() and classChannels() call it before they read, so a
    // state changes on the first such read after its time. With a wait of 60, a child registered
    // at second 1000 is due from second 1060, as 1060 - 60 = 1000.
    const auto due = context.db.query(
        "SELECT id, name, id_card, class_id FROM school_registrations "
        "WHERE approve_state = '0' AND registered_at IS NOT NULL AND registered_at <= ?",
        {nowSeconds() - seconds});
    for (const auto& row : due) {
        // Name, id card and class must all match the same pupil; the right pupil in another class
        // is rejected. Either result leaves state '0', so a registration is decided once.
        bool onRoll = false;
        for (const auto& pupil : classRoll())
            onRoll = onRoll || (row[1].value_or("") == pupil.name && row[2].value_or("") == pupil.idCard &&
                                row[3].value_or("") == std::to_string(pupil.classId));
        context.db.run("UPDATE school_registrations SET approve_state = ? WHERE id = ?",
                       {std::string(onRoll ? "1" : "2"), std::stoll(row[0].value_or("0"))});
    }
}

// The account's children, "" for none.
platform::Value childrenOf(Context& context, const std::string& account) {
    review(context);
    platform::Value data = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT id, name, sex, school_id, school_name, class_id, approve_state, is_enable, picture "
             "FROM school_registrations WHERE parent_account = ? ORDER BY id",
             {account}))
        data.push(platform::Value::object({
            {"pkid", row[0].value_or("")},
            {"stu_name", row[1].value_or("")},
            {"stu_sex", row[2].value_or("")},
            {"stu_school_id", row[3].value_or("")},
            {"school_name", row[4].value_or("")},
            {"stu_class_id", row[5].value_or("")},
            {"approve_state", row[6].value_or("")},
            {"is_enable", row[7].value_or("")},
            {"stu_pic", row[8].value_or("")},
        }));
    if (data.count() == 0) return platform::Value("");
    return data;
}

// "home/index" and "home/index/getChildList".
Reply childList(const Request& request, Context& context) {
    auto account = request.field("userAccount");
    if (!account || account->empty()) return Reply::json(failureReply(ServerId::School, "缺少参数 userAccount"));
    return Reply::json(reply(childrenOf(context, *account)));
}

// 15 digits, or 17 digits and a digit or X.
bool isIdCard(std::string_view text) {
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Only length and characters are checked, not the birth date or the check digit. Other
    // lengths, the empty text included, fail, so addChild() may call back() on an accepted number.
    if (text.size() == 15) return digits(text);
    if (text.size() != 18) return false;
    const char last = text.back();
    return digits(text.substr(0, 17)) && ((last >= '0' && last <= '9') || last == 'X' || last == 'x');
}

bool isMobile(std::string_view text) {
    return text.size() == 11 && text[0] == '1' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "home/index/addChilds": the checks answer their message with "flag" 1,
// which the form shows.
Reply addChild(const Request& request, Context& context) {
    // Only a field's absence gives a failure reply here; one sent empty passes and is left to the
    // checks below, which answer with a message for the form.
    for (const char* name : {"stuName", "stuIdCard", "schoolId", "classId", "userAccount", "guardianName",
                             "guardianIdCard", "guardianPhones"})
        if (!request.field(name)) return Reply::json(failureReply(ServerId::School, std::string("缺少参数 ") + name));
    const std::string name = request.text("stuName"), idCard = request.text("stuIdCard");
    const std::string account = request.text("userAccount");
    if (name.empty() || request.text("guardianName").empty()) return Reply::json(reply("姓名不能为空"));
    if (!isIdCard(idCard)) return Reply::json(reply("学生身份证号格式不正确"));
    if (!isIdCard(request.text("guardianIdCard"))) return Reply::json(reply("家长身份证号格式不正确"));
    if (!isMobile(request.text("guardianPhones"))) return Reply::json(reply("手机号格式不正确"));
    if (!residentByAccount(context.db, account)) return Reply::json(reply("用户不存在"));
    const School* school = schoolById(request.text("schoolId"));
    if (!school) return Reply::json(reply("学校不存在"));
    // Stays 0 when the text is not a number; 0 / 100 is no school's id, so the next check refuses
    // it.
    int classId = 0;
    try {
        classId = std::stoi(request.text("classId"));
    } catch (const std::exception&) {
    }
    // Both lookups return pointers into the same table, so comparing addresses compares schools.
    // The second test is needed because an id can fall in the school's range without naming a
    // class, such as 161 for school 1.
    if (schoolOfClass(classId) != school || !classById(classId)) return Reply::json(reply("班级不属于该学校"));
    // The id card is compared and stored with a capital X, so a lower-case x neither escapes the
    // duplicate check nor misses the roll.
    std::string upper = idCard;
    if (upper.back() == 'x') upper.back() = 'X';
    // Looks across every parent and state, so a rejected child must be deleted before it can be
    // registered again.
    if (context.db.scalar("SELECT id FROM school_registrations WHERE upper(id_card) = ?", {upper}))
        return Reply::json(reply("该学生已登记"));
    // No sex is read from the request: it comes from the roll by id card alone, whatever the name
    // or class, and is "0" for a child not on it.
    std::string sex = "0";
    for (const auto& pupil : classRoll())
        if (pupil.idCard == upper) sex = std::string(pupil.sex);
    context.db.run("INSERT INTO school_registrations (parent_account, name, id_card, sex, school_id, school_name, "
                   "class_id, approve_state, guardian_name, guardian_id_card, guardian_phone, registered_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?)",
                   {account, name, upper, sex, std::to_string(school->id), std::string(school->name),
                    std::to_string(classId), request.text("guardianName"), request.text("guardianIdCard"),
                    request.text("guardianPhones"), nowSeconds()});
    return Reply::json(reply(kAdded));
}

Reply deleteChild(const Request& request, Context& context) {
    const std::string id = request.text("stuId");
    long long pkid = 0;
    try {
        pkid = std::stoll(id);
    } catch (const std::exception&) {
        return Reply::json(failureReply(ServerId::School, "没有该学生"));
    }
    // Deletes in whatever review state; zero rows changed means the id is unknown, which is
    // answered like a text that is no number.
    if (context.db.run("DELETE FROM school_registrations WHERE id = ?", {pkid}) == 0)
        return Reply::json(failureReply(ServerId::School, "没有该学生"));
    return Reply::json(reply("删除成功"));
}

// The cameras of an approved child's class, on the sandbox's recorders
// (their port is the meta row the sandbox writes at start). 林小满's class
// watches four channels, one of them on an offline recorder; 周一航's
// recorders are silent, failing and refused; 赵小宝's channel is "03"; any
// other approved child sees the front and back of the classroom.
Reply classChannels(const Request& request, Context& context) {
    // Reviewing first lets a child whose wait is over get its cameras on this very call.
    review(context);
    long long pkid = 0;
    try {
        pkid = std::stoll(request.text("stuId"));
    } catch (const std::exception&) {
        return Reply::json(reply(""));
    }
    const auto rows = context.db.query(
        "SELECT class_id, approve_state, parent_account, name FROM school_registrations WHERE id = ?", {pkid});
    // The empty test must stand first, as rows[0] exists only when the id was found. Unknown,
    // waiting and rejected children get the same empty text, not a failure.
    if (rows.empty() || rows[0][1].value_or("") != "1") return Reply::json(reply(""));
    const std::string classId = rows[0][0].value_or(""), parent = rows[0][2].value_or(""),
                      name = rows[0][3].value_or("");
    // Empty when no port has been stored; the cameras are then listed with an empty server_port.
    const std::string port =
        context.db.scalar("SELECT value FROM meta WHERE key = ?", {std::string(Sandbox::kRecorderPortKey)}).value_or("");
    struct Camera {
        const char* place;
        std::string_view recorder;
        const char* channel;
        bool refused = false;  // a port nothing listens on
    };
    std::vector<Camera> cameras;
    // Parent and name must both match; another account's child of the same name gets the default
    // pair.
    if (parent == "10001" && name == "林小满") {
        cameras = {{"教室前方", recorder::kFrontRecorder, "1"},
                   {"教室后方", recorder::kFrontRecorder, "2"},
                   {"操场", recorder::kFrontRecorder, "3"},
                   {"走廊", recorder::kCorridorRecorder, "1"}};
    } else if (parent == "10002" && name == "周一航") {
        cameras = {{"教室前方", recorder::kSilentRecorder, "1"},
                   {"教室后方", recorder::kFailingRecorder, "1"},
                   {"操场", recorder::kFrontRecorder, "3", true}};
    } else if (parent == "10004" && name == "赵小宝") {
        cameras = {{"操场", recorder::kFrontRecorder, "03"}};
    } else {
        cameras = {{"教室前方", recorder::kFrontRecorder, "1"}, {"教室后方", recorder::kFrontRecorder, "2"}};
    }
    platform::Value data = platform::Value::array();
    // Every camera has the same address and, unless refused, the same port, so only equip_name and
    // equip_no tell the recorders apart. equip_no joins the recorder to the class id and ends in
    // "-131" for class 131.
    for (const auto& camera : cameras)
        data.push(platform::Value::object({
            {"channel_name", std::string(camera.place)},
            {"equip_name", std::string(camera.recorder)},
            {"equip_no", std::string(camera.recorder) + "-" + classId},
            {"equip_ip", "127.0.0.1"},
            {"server_port", camera.refused ? std::string("1") : port},
            {"channel_num", std::string(camera.channel)},
        }));
    return Reply::json(reply(std::move(data)));
}

}  // namespace

void installChildren(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedChildren);
    auto& routes = installer.routes(ServerId::School);
    routes.post("/CMS/api.php/home/index", childList);
    routes.post("/CMS/api.php/home/index/getChildList", childList);
    routes.post("/CMS/api.php/home/index/addChilds", addChild);
    routes.post("/CMS/api.php/home/index/deleteChilds", deleteChild);
    routes.post("/CMS/api.php/home/index/getClassChannel", classChannels);
}

}  // namespace sandbox::school
