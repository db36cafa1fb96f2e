// The materials of the hall's online applications and the residents' own
// applications: the materials each matter requires (the ones its guide
// lists), the pictures uploaded for each material of an application with
// their review states ("0" not passed, "1" passed, "" not yet reviewed), the
// submission that moves an application to state "2", and the list of a
// resident's applications with the deletion of several at once. A passed
// picture cannot be deleted; only applications in states "0", "1", "5" and
// "7" can. An application's number is its handling record's, else the one
// its submission gave. Pictures are stored files of the city server's
// download folder.
#include <string>
#include <vector>

#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_replies.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

using hall_reply::failure;
using hall_reply::success;

// These tables hang on hall_matters and hall_applications, which are not created here. A details
// row may hold an empty code, meaning that the application has no number yet; submit() looks for
// that case. The review column holds "" until a picture has been reviewed.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_matter_materials (
    guid TEXT PRIMARY KEY,
    matter_guid TEXT NOT NULL REFERENCES hall_matters(guid),
    name TEXT NOT NULL,
    sort INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_application_details (
    application_guid TEXT PRIMARY KEY REFERENCES hall_applications(guid) ON DELETE CASCADE,
    code TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_material_pictures (
    guid TEXT PRIMARY KEY,
    application_guid TEXT NOT NULL REFERENCES hall_applications(guid) ON DELETE CASCADE,
    material_guid TEXT NOT NULL REFERENCES hall_matter_materials(guid),
    path TEXT NOT NULL,
    review TEXT NOT NULL,
    created_at TEXT NOT NULL
);
)";

// What each state of an application reads as.
constexpr const char* kStateTexts[] = {"暂存", "待补正", "已接收", "预审中", "受理", "办结", "不予受理", "退回"};

std::string stateText(const std::string& state) {
    // The length and range tests keep the index within the eight texts. "4" reads as "受理", while
    // "", "8" or "10" fall through to the unknown text.
    if (state.size() == 1 && state[0] >= '0' && state[0] <= '7') return kStateTexts[state[0] - '0'];
    return "未知";
}

// States "2", "3", "4" and "6", and any unknown one, are not deletable. This is a different set
// from editable(): a state "2" application can still take pictures but cannot be deleted, and a
// state "5" one is the other way round.
bool deletableState(const std::string& state) { return state == "0" || state == "1" || state == "5" || state == "7"; }

platform::Value confirmed() { return success(platform::Value::object({{"result", "true"}})); }

// The table keeps only the stored path. The full address is built for each reply from the origin
// of the current request and the city server's prefix, so it follows the host the client used.
std::string pictureAddress(const Request& request, const std::string& path) {
    return request.origin + std::string(serverBase(ServerId::City).prefix) + path;
}

// The resident's application, with its matter and state; none when it is
// not theirs.
struct Application {
    std::string guid;
    std::string matter;
    std::string state;
};

// The resident is part of the query, so someone else's application looks the same as one that does
// not exist. The handlers that take an application's guid rely on this as their ownership check.
std::optional<Application> ownApplication(Context& context, const Resident& resident, const std::string& guid) {
    auto rows = context.db.query("SELECT matter_guid, state FROM hall_applications WHERE guid = ? AND resident_id = ?",
                                 {guid, resident.id});
    if (rows.empty()) return std::nullopt;
    return Application{guid, rows[0][0].value_or(""), rows[0][1].value_or("")};
}

// Expects the columns guid, name and sort in that order, as both material queries select them. The
// sort number goes out as text.
platform::Value materialRecord(const std::vector<std::optional<std::string>>& row) {
    return platform::Value::object(
        {{"F_GUID", row[0].value_or("")}, {"F_MATERIALNAME", row[1].value_or("")}, {"F_PX", row[2].value_or("")}});
}

// Lists what the application's matter requires, whether or not pictures have been uploaded. The
// application is only needed to find its matter; materialHistory() adds the pictures.
Reply appMaterials(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto application = ownApplication(context, *resident, request.text("F_GUID"));
    if (!application) return Reply::json(failure("申报不存在"));
    platform::Value materials = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT guid, name, sort FROM hall_matter_materials WHERE matter_guid = ? ORDER BY sort",
             {application->matter}))
        materials.push(materialRecord(row));
    return Reply::json(success(std::move(materials)));
}

// The same materials as appMaterials(), each with its uploaded pictures under "data". A material
// without pictures gets an empty array, so the client still sees that it is required. The
// application's guid arrives as "sxid" here, not as "F_GUID".
Reply materialHistory(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto application = ownApplication(context, *resident, request.text("sxid"));
    if (!application) return Reply::json(failure("申报不存在"));
    platform::Value materials = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT guid, name, sort FROM hall_matter_materials WHERE matter_guid = ? ORDER BY sort",
             {application->matter})) {
        platform::Value record = materialRecord(row);
        platform::Value pictures = platform::Value::array();
        // Pictures can share a created_at, as the seeded ones do, so rowid breaks the tie and
        // keeps them in the order they were inserted.
        for (const auto& picture : context.db.query(
                 "SELECT guid, path, review FROM hall_material_pictures WHERE application_guid = ? AND "
                 "material_guid = ? ORDER BY created_at, rowid",
                 {application->guid, row[0].value_or("")}))
            pictures.push(platform::Value::object({{"F_GUID", picture[0].value_or("")},
                                                   {"path", pictureAddress(request, picture[1].value_or(""))},
                                                   {"F_OK", picture[2].value_or("")}}));
        record.set("data", std::move(pictures));
        materials.push(std::move(record));
    }
    return Reply::json(success(std::move(materials)));
}

// Pictures may be added while the application can still be worked on.
bool editable(const Application& application) {
    // This one test governs uploading, deleting a picture and submitting, so a change to it
    // affects all three. States "3" to "7" are closed to them.
    return application.state == "0" || application.state == "1" || application.state == "2";
}

// Adds one picture to one material. Here "clid" is the material's guid, whereas deletePicture()
// takes a picture's guid under the same name: the "uploadclid" that this reply hands back.
Reply upload(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto application = ownApplication(context, *resident, request.text("F_GUID"));
    if (!application) return Reply::json(failure("申报不存在"));
    if (!editable(*application)) return Reply::json(failure("该申报已不能修改材料"));
    const std::string material = request.text("clid");
    // The material must belong to this application's own matter. One from another matter is
    // refused even though its guid exists.
    if (!context.db.scalar("SELECT 1 FROM hall_matter_materials WHERE guid = ? AND matter_guid = ?",
                           {material, application->matter}))
        return Reply::json(failure("材料不存在"));
    const UploadedPart* part = request.part("file");
    if (!part || part->content.empty()) return Reply::json(failure("没有上传的图片"));
    // The file is stored before the row is written, so a failed store leaves no row pointing at a
    // missing picture. The extension and content type are fixed as PNG and do not come from the
    // upload.
    auto path = context.files.store(part->content, "png", "image/png");
    if (!path) return Reply::json(failure("图片保存失败"));
    const std::string guid = platform::uuidString();
    context.db.run(
        "INSERT INTO hall_material_pictures (guid, application_guid, material_guid, path, review, created_at) "
        "VALUES (?, ?, ?, ?, '', ?)",
        {guid, application->guid, material, *path, nowText(context)});
    return Reply::json(success(platform::Value::object({{"result", "true"}, {"uploadclid", guid}})));
}

Reply deletePicture(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    // The join reaches the picture's owner and the application's state in one query. A picture
    // that belongs to another resident gives no row and is answered as not existing.
    auto rows = context.db.query(
        "SELECT p.review, a.state FROM hall_material_pictures p JOIN hall_applications a ON a.guid = "
        "p.application_guid WHERE p.guid = ? AND a.resident_id = ?",
        {request.text("clid"), resident->id});
    if (rows.empty()) return Reply::json(failure("图片不存在"));
    // A passed picture is refused before the application's state is looked at, so this message
    // wins when both reasons apply.
    if (rows[0][0].value_or("") == "1") return Reply::json(failure("该资料审核已通过，不能进行删除操作"));
    // editable() reads only the state, so the other two members can stay empty.
    if (!editable(Application{"", "", rows[0][1].value_or("")})) return Reply::json(failure("该申报已不能修改材料"));
    context.db.run("DELETE FROM hall_material_pictures WHERE guid = ?", {request.text("clid")});
    return Reply::json(confirmed());
}

// The application goes to the department: state "2", and a number of its
// own when it had none.
Reply submit(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto application = ownApplication(context, *resident, request.text("sxid"));
    if (!application) return Reply::json(failure("申报不存在"));
    if (!editable(*application)) return Reply::json(failure("该申报已提交，不能重复提交"));
    // The new state and the number are committed together, so an application does not end up
    // submitted without a number.
    Database::Transaction transaction(context.db);
    context.db.run("UPDATE hall_applications SET state = '2' WHERE guid = ?", {application->guid});
    // The test is for a code that is not empty, since a row with an empty code still counts as
    // having no number. An application that already has one keeps it.
    if (!context.db.scalar("SELECT code FROM hall_application_details WHERE application_guid = ? AND code != ''",
                           {application->guid})) {
        // "WS", the day and a running number.
        const long long next =
            std::stoll(context.db.scalar("SELECT COALESCE(MAX(rowid), 0) FROM hall_application_details").value_or("0")) +
            1;
        std::string day;
        for (char c : nowText(context).substr(0, 10))
            if (c != '-') day += c;
        // The application may already have a row with an empty code, as the samples in states "0"
        // and "1" do. A plain INSERT would then collide with the primary key, so the row is
        // replaced.
        context.db.run("INSERT OR REPLACE INTO hall_application_details (application_guid, code) VALUES (?, ?)",
                       {application->guid, "WS" + day + std::to_string(1000 + next)});
    }
    transaction.commit();
    return Reply::json(confirmed());
}

Reply myItems(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    platform::Value items = platform::Value::array();
    // The matter and department are inner joins, so an application lacking either is left out. The
    // details and handling records are optional, and COALESCE takes the first code that is not
    // NULL. Newest applications come first, with rowid deciding between equal times.
    for (const auto& row : context.db.query(
             "SELECT a.guid, a.state, m.name, a.created_at, d.short_name, COALESCE(h.code, c.code, ''), "
             "d.telephone, m.unit_name FROM hall_applications a JOIN hall_matters m ON m.guid = a.matter_guid "
             "JOIN hall_departments d ON d.unit_name = m.unit_name "
             "LEFT JOIN hall_application_details c ON c.application_guid = a.guid "
             "LEFT JOIN hall_application_records h ON h.guid = a.guid "
             "WHERE a.resident_id = ? ORDER BY a.created_at DESC, a.rowid DESC",
             {resident->id})) {
        const std::string state = row[1].value_or("");
        items.push(platform::Value::object({{"F_GUID", row[0].value_or("")},
                                            {"F_STATUS", state},
                                            {"F_STATUS_STR", stateText(state)},
                                            {"F_SERVICE_OPERATIONNAME", row[2].value_or("")},
                                            {"F_APPLYDATE", row[3].value_or("")},
                                            {"F_SHORTNAME", row[4].value_or("")},
                                            {"F_APPLICATIONCODE", row[5].value_or("")},
                                            {"F_TEL", row[6].value_or("")},
                                            {"F_UNITNAME", row[7].value_or("")}}));
    }
    return Reply::json(success(std::move(items)));
}

// Splits at each comma and keeps empty pieces, so positions in two parallel lists stay matched:
// "a,,b" gives "a", "" and "b". A trailing comma adds an empty last piece, and an empty text gives
// one empty piece, not an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        out.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Every chosen application, or none: one that is not the resident's, not
// deletable, or whose state is not the one sent refuses the whole request.
Reply deleteItems(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const auto guids = splitList(request.text("guids"));
    const auto states = splitList(request.text("status"));
    // The lists are paired by position, so "A,B" needs two states, such as "0,5". The separate
    // test for empty guids is needed because two empty texts each split into one piece and would
    // pass the size comparison.
    if (guids.size() != states.size() || request.text("guids").empty()) return Reply::json(failure("参数有误"));
    // Everything is checked before the first deletion, so a refusal at the last item leaves the
    // earlier ones untouched.
    for (size_t i = 0; i < guids.size(); ++i) {
        auto application = ownApplication(context, *resident, guids[i]);
        if (!application) return Reply::json(failure("申报不存在"));
        // The client sends the state it last saw. If the application has moved on since, the
        // request is refused and the resident has to reload the list first.
        if (application->state != states[i]) return Reply::json(failure("申报状态已变化，请刷新后重试"));
        if (!deletableState(application->state))
            return Reply::json(failure("“已接收”与“受理”状态的申报无法删除"));
    }
    Database::Transaction transaction(context.db);
    // The rows that refer to the application go before the application itself, which holds whether
    // or not the cascades in the schema are in force.
    for (const auto& guid : guids) {
        context.db.run("DELETE FROM hall_material_pictures WHERE application_guid = ?", {guid});
        context.db.run("DELETE FROM hall_application_details WHERE application_guid = ?", {guid});
        context.db.run("DELETE FROM hall_applications WHERE guid = ? AND resident_id = ?", {guid, resident->id});
    }
    transaction.commit();
    return Reply::json(confirmed());
}

// The materials a matter's guide lists ("blcl"), in its order.
void seedMaterials(Context& context) {
    // Reads the guides out of hall_matters, so the matters have to be seeded before this runs. A
    // guide that does not parse is replaced by an empty value.
    for (const auto& row : context.db.query("SELECT guid, guide FROM hall_matters ORDER BY guid")) {
        const std::string matter = row[0].value_or("");
        auto guide = platform::Value::parseJSON(row[1].value_or("")).value_or(platform::Value());
        long long sort = 1;
        for (const auto& material : guide["blcl"].items()) {
            const std::string name = material["F_MATERIALNAME"].stringValue();
            // A nameless entry is skipped without using up a number, so the numbering has no gaps.
            // For matter M004 the guids run "M004-C1", "M004-C2" and so on, and seed() builds on
            // that pattern.
            if (name.empty()) continue;
            context.db.run("INSERT INTO hall_matter_materials (guid, matter_guid, name, sort) VALUES (?, ?, ?, ?)",
                           {matter + "-C" + std::to_string(sort), matter, name, sort});
            ++sort;
        }
    }
}

// The second sample resident's applications in the states the handling
// records leave out (they hold the handled ones, "4", "5" and "7"); the
// ones that can be worked on carry pictures in each review state.
struct SampleApplication {
    // An empty code stands for an application that has not been given a number.
    const char* guid;
    const char* matter;
    const char* state;
    const char* code;
    const char* date;
};

constexpr SampleApplication kSamples[] = {
    {"A0000000-0000-4000-8000-000000000000", "M001", "0", "", "2026-12-01 09:10:00"},
    {"A0000000-0000-4000-8000-000000000001", "M004", "1", "", "2026-12-02 10:20:00"},
    {"A0000000-0000-4000-8000-000000000002", "M009", "2", "WS202612030002", "2026-12-03 11:30:00"},
    {"A0000000-0000-4000-8000-000000000003", "M006", "3", "WS202612040003", "2026-12-04 14:00:00"},
    {"A0000000-0000-4000-8000-000000000006", "M012", "6", "WS202612070006", "2026-12-07 08:40:00"},
};

// The materials come first because the sample pictures refer to them. They are seeded even when
// the sample resident is missing, in which case the applications are left out.
void seed(Context& context) {
    seedMaterials(context);
    auto resident = residentByAccount(context.db, "10002");
    if (!resident) return;
    for (const auto& sample : kSamples) {
        context.db.run(
            "INSERT INTO hall_applications (guid, resident_id, matter_guid, pos, state, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {std::string(sample.guid), resident->id, std::string(sample.matter), resident->region,
             std::string(sample.state), std::string(sample.date)});
        context.db.run("INSERT INTO hall_application_details (application_guid, code) VALUES (?, ?)",
                       {std::string(sample.guid), std::string(sample.code)});
        const std::string state = sample.state;
        // Only the samples in states "1" and "2" get pictures. The state "0" sample stays without,
        // although editable() would allow them.
        if (state != "1" && state != "2") continue;
        // The first material: a picture not passed, one passed, one not yet
        // reviewed.
        const std::string material = std::string(sample.matter) + "-C1";
        const char* reviews[] = {"0", "1", ""};
        // One picture for each review state. When the sample image is empty or cannot be stored,
        // that picture is skipped and seeding goes on.
        for (int i = 0; i < 3; ++i) {
            const std::string png = samplePicture("document_page");
            if (png.empty()) continue;
            auto path = context.files.store(png, "png", "image/png");
            if (!path) continue;
            context.db.run(
                "INSERT INTO hall_material_pictures (guid, application_guid, material_guid, path, review, "
                "created_at) VALUES (?, ?, ?, ?, ?, ?)",
                {platform::uuidString(), std::string(sample.guid),
                 material, *path, std::string(reviews[i]), std::string(sample.date)});
        }
    }
}

}  // namespace

// The seed needs the matters, the applications table and resident "10002" in place. The matters
// and the resident decide how much of it appears: no matters means no materials, and no resident
// means no sample applications.
void installApplicationMaterials(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/wssb/wssb_app_materials", appMaterials);
    routes.post("/wssb/wssb_matter_infohis", materialHistory);
    routes.post("/wssb/wssb_materials_upload", upload);
    routes.post("/wssb/wssb_materials_del", deletePicture);
    routes.post("/wssb/wssb_matter_submit", submit);
    routes.post("/ywcx/ywcx_myItem_List", myItems);
    routes.post("/ywcx/ywcx_itemDel", deleteItems);
}

}  // namespace sandbox::government
