// The government-service hall's consultations ("wyzx"): the page of the
// photo consultation and the smart answer ("wyzx_consultPhoto"), the common
// questions with their pages ("wyzx_questionList"), and a resident's own
// written consultations: the list ("wyzx_myConsultList"), deletion of an
// answered one ("wyzx_ConsultDel", states "2" and "3"), the detail
// ("wyzx_ConsultDetail") and the one rating of an answered one
// ("wyzx_ConsultEvaluate", state "3"). The consultations themselves are
// kept by the applicant-data feature, which takes new ones.
#include <string>

#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

// Answers the hall's consultation requests over three kinds of rows: the common questions, the
// residents' own consultations and their ratings. Each POST handler first calls signedIn and
// returns the refusal it filled when there is no resident; the HTML pages are served without that
// step. A consultation travels as a positional row, read with kConsultationColumns, fetched by
// ownConsultation and turned into an answer by consultationRecord. The state and rated columns of
// that row decide whether deletion and rating go ahead. hall_consultations and residents are not
// created by this schema, yet the ratings table and the seed depend on them.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_questions (
    guid TEXT PRIMARY KEY,
    sort INTEGER NOT NULL,
    title TEXT NOT NULL,
    asked_at TEXT NOT NULL,
    answer TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_consultation_ratings (
    guid TEXT PRIMARY KEY REFERENCES hall_consultations(guid) ON DELETE CASCADE,
    value TEXT NOT NULL
);
)";

// Used in two ways: appended to the hall's prefix when an address is built, and compared without
// that prefix when a page request arrives. Changing it moves both together.
constexpr const char* kPagesFolder = "/wyzx/pages/";
// A larger row count is refused, not cut down to this value.
constexpr long long kMaxRows = 50;

platform::Value success(platform::Value data) {
    return platform::Value::object({{"flag", "1"}, {"data", std::move(data)}});
}
platform::Value failure(std::string_view message) { return failureReply(ServerId::Government, message); }
platform::Value confirmed() { return success(platform::Value::object({{"result", "true"}})); }

// Makes an absolute address from the origin the request carries, so the link leads back to the
// host the caller used.
std::string pageAddress(const Request& request, std::string_view page) {
    return request.origin + std::string(serverBase(ServerId::Government).prefix) + kPagesFolder + std::string(page);
}

// Accepts the text only when stoll consumes all of it. "12" gives 12, but "12a" stops after two of
// three characters and gives the fallback. Empty text and a number too large for long long make
// stoll throw, which gives the fallback too. Zero and negative numbers pass through, so callers
// check the range themselves.
long long number(const std::string& text, long long fallback) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

// The resident is needed here just as proof of sign-in; the address is the same for everybody.
Reply consultPhoto(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    return Reply::json(success(platform::Value::object({{"url", pageAddress(request, "consult.html")}})));
}

Reply questionList(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    // Text that is no number falls back to page 1 and ten rows instead of being refused, while a
    // readable but out-of-range number such as 0 fails the check below.
    const long long page = number(request.text("page"), 1);
    const long long row = number(request.text("row"), 10);
    if (page < 1 || row < 1 || row > kMaxRows) return Reply::json(failure("分页参数有误"));
    platform::Value records = platform::Value::array();
    // With page 2 and row 10 this skips ten rows and returns questions 11 and 12 of the twelve
    // seeded ones; page 3 gives an empty list, not a failure. The url is the same for every
    // question, since the page finds its question by the guid parameter of its own request.
    for (const auto& r : context.db.query("SELECT guid, title, asked_at FROM hall_questions ORDER BY sort LIMIT ? OFFSET ?",
                                          {row, (page - 1) * row}))
        records.push(platform::Value::object({{"F_GUID", r[0].value_or("")},
                                              {"F_TITLE", r[1].value_or("")},
                                              {"F_TIME", r[2].value_or("")},
                                              {"url", pageAddress(request, "question.html")}}));
    return Reply::json(success(records));
}

// Reads the columns by position, so r must come from a query that starts with
// kConsultationColumns. The list leaves the answer text out and the detail asks for it with
// withAnswer. isdiscussion is sent as a number, the other fields as text.
platform::Value consultationRecord(const Database::Row& r, bool withAnswer) {
    platform::Value record = platform::Value::object({{"F_GUID", r[0].value_or("")},
                                                      {"F_TITLE", r[1].value_or("")},
                                                      {"F_QTIME", r[2].value_or("")},
                                                      {"F_ANSWERORG", r[3].value_or("")},
                                                      {"F_STATE", r[4].value_or("")},
                                                      {"isdiscussion", number(r[5].value_or("0"), 0)}});
    if (withAnswer) record.set("F_ANSWERCONTEXT", r[6].value_or(""));
    return record;
}

// The order is a contract: consultationRecord reads all seven by index, and the handlers test
// index 4 (state) and 5 (rated). Add new columns at the end. The trailing space is needed because
// callers append their WHERE clause directly.
constexpr const char* kConsultationColumns =
    "SELECT guid, title, asked_at, answer_org, state, rated, answer FROM hall_consultations ";

// Matches the resident together with the guid, so another resident's consultation looks exactly
// like one that does not exist. Deletion, detail and rating all look the row up here, which keeps
// the ownership rule in one place.
std::optional<Database::Row> ownConsultation(Context& context, const Resident& resident, const std::string& guid) {
    auto rows = context.db.query(std::string(kConsultationColumns) + "WHERE resident_id = ? AND guid = ?",
                                 {resident.id, guid});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

Reply myConsultList(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    platform::Value records = platform::Value::array();
    // Newest first; the guid settles equal times so that the order stays the same between calls.
    for (const auto& r : context.db.query(std::string(kConsultationColumns) +
                                              "WHERE resident_id = ? ORDER BY asked_at DESC, guid",
                                          {resident->id}))
        records.push(consultationRecord(r, false));
    return Reply::json(success(records));
}

Reply consultDelete(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    auto consultation = ownConsultation(context, *resident, request.text("guid"));
    if (!consultation) return Reply::json(failure("咨询不存在"));
    const std::string state = (*consultation)[4].value_or("");
    // Among the seeded samples, the ones in state "1" and "4" are refused here, and those in state
    // "3" can be deleted.
    if (state != "2" && state != "3") return Reply::json(failure("该咨询正在办理，无法删除"));
    // The guid alone is enough because ownConsultation has already matched the resident. A rating
    // row is not removed here; that is left to the ON DELETE CASCADE of its table.
    context.db.run("DELETE FROM hall_consultations WHERE guid = ?", {(*consultation)[0].value_or("")});
    return Reply::json(confirmed());
}

Reply consultDetail(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    platform::Value records = platform::Value::array();
    // An unknown or foreign guid gives a success with an empty list, unlike deletion and rating,
    // which answer with a failure.
    if (auto consultation = ownConsultation(context, *resident, request.text("guid")))
        records.push(consultationRecord(*consultation, true));
    return Reply::json(success(records));
}

Reply consultEvaluate(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string value = request.text("F_VALUE");
    // The rating is kept as this text, not as a number, so " 1" or "01" is refused.
    if (value != "0" && value != "1" && value != "2") return Reply::json(failure("评价参数有误"));
    auto consultation = ownConsultation(context, *resident, request.text("guid"));
    if (!consultation) return Reply::json(failure("咨询不存在"));
    // State is tested before rated, so an unanswered consultation gets the "not yet answered"
    // message whatever its rated flag says. A null flag counts as not rated.
    if ((*consultation)[4].value_or("") != "3") return Reply::json(failure("该咨询尚未回复"));
    if ((*consultation)[5].value_or("0") != "0") return Reply::json(failure("该咨询已评价"));
    const std::string guid = (*consultation)[0].value_or("");
    // The flag is what blocks a second rating and what the list reports as isdiscussion; the
    // chosen value goes to the separate table below. The two writes belong together.
    context.db.run("UPDATE hall_consultations SET rated = 1 WHERE guid = ?", {guid});
    context.db.run("INSERT OR REPLACE INTO hall_consultation_ratings (guid, value) VALUES (?, ?)", {guid, value});
    return Reply::json(confirmed());
}

// Receives every GET below the pages folder, so it has to tell the two known pages apart and
// answer 404 for the rest.
Reply pages(const Request& request, Context& context) {
    if (request.path == std::string(kPagesFolder) + "consult.html")
        return htmlPage("拍照咨询", "<h1>拍照咨询</h1>\n<p>拍下您要咨询的材料或问题，我们会尽快答复。</p>\n"
                                    "<p>本页是本地沙盒提供的示例页面。</p>\n");
    if (request.path != std::string(kPagesFolder) + "question.html") return Reply::text(404, "not found");
    auto rows = context.db.query("SELECT title, answer FROM hall_questions WHERE guid = ?", {request.text("guid")});
    // An unknown question still gets a readable page, not a 404, because the address itself is
    // valid.
    if (rows.empty()) return htmlPage("常见问题", "<p>该问题不存在。</p>\n");
    return htmlPage(rows.front()[0].value_or(""), "<h1>" + htmlEscaped(rows.front()[0].value_or("")) + "</h1>\n<p>" +
                                                      htmlEscaped(rows.front()[1].value_or("")) + "</p>\n");
}

// The common questions come first, so they exist even when the sample resident or the departments
// are missing and the function returns early.
void seed(Context& context) {
    const char* questions[] = {"如何办理居住证？",     "社保卡丢失怎么补办？", "新生儿如何落户？",
                               "公积金如何提取？",     "营业执照怎么变更？",   "护照办理需要多久？",
                               "失业登记在哪里办？",   "低保如何申请？",       "驾驶证到期怎么换证？",
                               "个体户如何注销？",     "医保异地备案怎么办？", "不动产证如何查询？"};
    long long sort = 0;
    for (const char* title : questions) {
        ++sort;
        // A lower sort gets a later date: sort 1 gives 2026-11-29 and sort 12 gives 2026-11-18, so
        // the sort order is also newest first. The zero padding would first matter at sort 21,
        // where the day is 9.
        const long long dayOfMonth = 30 - sort;
        const std::string day = "2026-11-" + std::string(dayOfMonth < 10 ? "0" : "") + std::to_string(dayOfMonth) +
                                " 10:00:00";
        context.db.run("INSERT INTO hall_questions (guid, sort, title, asked_at, answer) VALUES (?, ?, ?, ?, ?)",
                       {"Q" + std::to_string(sort), sort, std::string(title), day,
                        std::string("请携带本人身份证件到就近的政务服务中心窗口办理，也可在网上办事中在线申报。")});
    }
    // The second sample resident's other consultations: one in each further state.
    auto resident = residentByAccount(context.db, "10002");
    if (!resident) return;
    struct Sample {
        const char* title;
        const char* state;
        int rated;
        const char* askedAt;
        const char* answer;
    };
    // The two samples in state "3" differ in the rated flag, so one can be rated and the other is
    // refused as already rated. The rated one gets no row in the ratings table; its flag alone
    // causes the refusal.
    const Sample samples[] = {
        {"居住证续签要本人到场吗？", "1", 0, "2026-12-01 08:30:00", ""},
        {"公租房申请条件是什么？", "3", 0, "2026-11-20 14:00:00", "户籍或居住证满一年、家庭收入低于标准的均可申请。"},
        {"老年证在哪里办理？", "3", 1, "2026-11-12 09:10:00", "请到户籍所在地社区服务中心办理，需带身份证和照片。"},
        {"企业年报逾期怎么办？", "4", 0, "2026-10-28 16:45:00", ""},
    };
    // The samples borrow the first department by unit name for their answering office, so
    // departments must have been seeded before this runs; without one, no sample is added.
    auto department = context.db.query("SELECT unit_name, display_name, telephone FROM hall_departments ORDER BY unit_name LIMIT 1");
    if (department.empty()) return;
    // The title is bound twice, as title and as content. The eleven values must keep the order of
    // the question marks, with the three literals for pos, phone_public and public skipped.
    for (const auto& s : samples)
        context.db.run(
            "INSERT INTO hall_consultations (guid, resident_id, pos, title, answer_id, answer_org, telephone, "
            "phone_public, public, content, state, asked_at, answer, rated) VALUES (?, ?, '380702', ?, ?, ?, ?, '0', "
            "'不公开', ?, ?, ?, ?, ?)",
            {platform::uuidString(), resident->id, std::string(s.title), department[0][0].value_or(""),
             department[0][1].value_or(""), department[0][2].value_or(""), std::string(s.title), std::string(s.state),
             std::string(s.askedAt), std::string(s.answer), static_cast<long long>(s.rated)});
}

}  // namespace

void installConsultations(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/wyzx/wyzx_consultPhoto", consultPhoto);
    routes.post("/wyzx/wyzx_questionList", questionList);
    routes.post("/wyzx/wyzx_myConsultList", myConsultList);
    routes.post("/wyzx/wyzx_ConsultDel", consultDelete);
    routes.post("/wyzx/wyzx_ConsultDetail", consultDetail);
    routes.post("/wyzx/wyzx_ConsultEvaluate", consultEvaluate);
    routes.getBelow(kPagesFolder, pages);
}

}  // namespace sandbox::government
