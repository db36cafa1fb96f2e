// Notices between residents: the received, sent and deleted lists
// ("getmessagelist"), deleting a sent notice ("delmessage"), moving a
// received one to the deleted list and back or for good ("delorrecovery"),
// and sending one ("savemessage"). The servlet names its user only by the id
// a request carries, as the client sends it.
#include "sandbox/city/notices.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/media/amr_codec.h"
#include "platform/text/percent_escape.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Keeps notices with their attachments, receivers and replies, and answers the list, send, delete
// and restore operations on them. A notice is one row shared by its parties: the sender's deletion
// is a flag on that row, while each receiver has a row with its own read flag and status, so
// deleting on one side leaves the other side's list alone. Sending writes the notice with its
// attachments and receivers in one transaction. Listing picks a page of ids and lets noticeRecord
// turn them into the client's form. Until noticeClock reaches its send time, a notice stays out of
// its receivers' lists and unread count.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS notices (
    id INTEGER PRIMARY KEY,
    sender_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    sender_name TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL,
    create_time TEXT NOT NULL,
    send_at TEXT NOT NULL,
    sender_deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS notice_attachments (
    notice_id INTEGER NOT NULL REFERENCES notices(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    url TEXT NOT NULL,
    type TEXT NOT NULL,
    PRIMARY KEY (notice_id, position)
);
CREATE TABLE IF NOT EXISTS notice_receivers (
    notice_id INTEGER NOT NULL REFERENCES notices(id) ON DELETE CASCADE,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    readflg TEXT NOT NULL DEFAULT '0',
    status TEXT NOT NULL DEFAULT '1',
    PRIMARY KEY (notice_id, resident_id)
);
CREATE TABLE IF NOT EXISTS notice_replies (
    id INTEGER PRIMARY KEY,
    notice_id INTEGER NOT NULL REFERENCES notices(id) ON DELETE CASCADE,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    content TEXT NOT NULL DEFAULT '',
    record_url TEXT NOT NULL DEFAULT '',
    create_time TEXT NOT NULL,
    sender_read INTEGER NOT NULL DEFAULT 0
);
)";

// The upper bound for a requested page size: each listed notice costs further queries in
// noticeRecord, so this also bounds the work of one request.
constexpr long long kMaxPageSize = 50;
// Characters of the content that make a sent notice's title.
constexpr size_t kTitleCharacters = 15;

// A NULL column reads as the empty string.
std::string text(const Database::Row& row, size_t column) { return row.at(column).value_or(""); }

// Follows stoll, so "12ab" gives 12; text that does not start with a number, or a number too large
// for long long, gives 0. The two lookups by request field admit digits only, which leaves
// overflow as their one way to the 0.
long long number(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

// The first characters of a UTF-8 text, never cutting one in two.
std::string firstCharacters(std::string_view text, size_t count) {
    size_t end = 0, characters = 0;
    while (end < text.size() && characters < count) {
        // Steps over a character's first byte and then over its continuation bytes (10xxxxxx), so
        // the cut falls between characters. With a count of 15, twenty Chinese characters of three
        // bytes each are cut at byte 45; a text with fewer characters than the count comes back
        // whole.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    return std::string(text.substr(0, end));
}

// "YYYY-MM-DD HH:MM:SS" with digits where digits belong.
bool isTimeText(std::string_view text) {
    // The fixed width matters beyond this check: an accepted send time is later compared as text
    // with noticeClock's output, so both need the same layout.
    constexpr std::string_view pattern = "dddd-dd-dd dd:dd:dd";
    // Equal lengths keep pattern[i] in range for every i of the loop.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i]) return false;
    return true;
}

// Signs, spaces and letters are refused before the parse. An empty, malformed or unknown id gives
// nullopt alike, so callers answer all three with one failure.
std::optional<Resident> residentOfField(const Request& request, Context& context, std::string_view name) {
    const std::string id = request.text(name);
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return residentById(context.db, number(id));
}

// Tests that the row exists, not whether it is still in somebody's list. A notice its sender has
// deleted therefore still resolves, and its receivers can go on moving their own copies.
std::optional<long long> noticeOfField(const Request& request, Context& context) {
    const std::string pkid = request.text("model.pkid");
    if (pkid.empty() || pkid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    if (!context.db.scalar("SELECT 1 FROM notices WHERE id = ?", {number(pkid)})) return std::nullopt;
    return number(pkid);
}

// --- Sample notices ---

struct SampleNotice {
    const char* sender;  // account
    const char* title;
    const char* content;
    // Serves as both creation and send time, in the layout that noticeClock writes.
    const char* time;
    const char* readflg;  // of the first resident
    // "1" puts the notice in the received list, "2" in the deleted one.
    const char* status;   // of the first resident
};

// What the first resident received: fourteen in the received list (five
// unread), one in the deleted list.
constexpr SampleNotice kReceived[] = {
    {"10002", "周末骑行活动", "本周六早上 8 点在小区东门集合，骑行到湖边公园，全程约 20 公里，欢迎报名。", "2026-05-20 09:30:00", "0", "1"},
    {"10003", "快递代收", "我今天在家，需要代收快递的邻居可以留言。", "2026-05-19 18:05:00", "0", "1"},
    {"10004", "你好，我是新邻居", "刚搬到 3 号楼，请多关照！", "2026-05-19 10:12:00", "0", "1"},
    {"10002", "停车位出租", "地下车库 B2-018 车位出租，有意者联系。", "2026-05-18 20:40:00", "1", "1"},
    {"10003", "团购水果", "本周团购的枇杷到了，请到 5 号楼楼下领取。", "2026-05-17 16:20:00", "0", "1"},
    {"10002", "小区跳蚤市场", "下周日上午小区广场举办跳蚤市场，闲置物品可以带来交换。", "2026-05-16 11:00:00", "1", "1"},
    {"10003", "寻找失物", "昨晚在儿童乐园附近丢了一串钥匙，拾到请联系我，谢谢。", "2026-05-15 08:45:00", "1", "1"},
    {"10004", "借用梯子", "想借一把人字梯用一下午，用完马上归还。", "2026-05-14 14:30:00", "0", "1"},
    {"10002", "羽毛球约球", "每周三晚上 7 点社区活动中心打羽毛球，缺两位球友。", "2026-05-13 19:10:00", "1", "1"},
    {"10003", "电梯维修提醒", "2 号楼电梯明天上午维修，请大家提前安排出行。", "2026-05-12 21:00:00", "1", "1"},
    {"10002", "读书会", "本月读书会读《城南旧事》，周五晚上在社区图书角。", "2026-05-11 09:00:00", "1", "1"},
    {"10003", "宠物寄养", "五一期间可以帮忙照看小猫小狗，有需要的邻居请联系。", "2026-05-10 12:00:00", "1", "1"},
    {"10004", "装修噪音致歉", "本周装修会有些噪音，给大家添麻烦了，敬请谅解。", "2026-05-09 08:00:00", "1", "1"},
    {"10002", "社区义诊", "下周二社区卫生服务站免费测血压血糖，地点在 1 号楼一层。", "2026-05-08 10:30:00", "1", "1"},
    {"10003", "旧衣回收", "旧衣回收箱已移到北门，请不要再放在楼道里。", "2026-05-07 17:00:00", "1", "2"},
};
// The one with the picture and the voice clip.
constexpr size_t kWithAttachments = 0;

// These carry no flags: their receiver rows take the table's defaults, unread and in the received
// list.
struct SampleSent {
    const char* title;
    const char* content;
    const char* time;
    const char* receivers[3];  // accounts; unused places are null
};
// What the first resident sent.
const SampleSent kSent[] = {
    {"明晚一起散步", "明晚 7 点小区花园集合，一起散步聊天。", "2026-05-19 15:00:00", {"10002", "10003"}},
    {"谢谢帮忙", "谢谢大家上周帮忙搬家，改天请大家喝茶。", "2026-05-12 20:00:00", {"10002"}},
    {"共享工具箱", "我家有一套工具箱，需要的邻居可以来借。", "2026-05-06 09:20:00", {"10002", "10003", "10004"}},
};

// A 440 Hz sine encoded as AMR. The peak of 6000 lies well within the 16-bit range, so the cast
// cannot overflow. If the encoder fails the result is empty, which the seed takes as "no clip".
std::string sampleTone(double seconds) {
    std::vector<std::int16_t> samples(static_cast<size_t>(seconds * platform::kAmrSampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            6000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / platform::kAmrSampleRate));
    auto amr = platform::encodeAmr(samples);
    return amr ? std::string(amr->begin(), amr->end()) : std::string();
}

// Stores the sender's name beside the id, so a later change of the resident's name does not alter
// the notice. The returned id is what the receiver and attachment rows refer to.
long long insertNotice(Context& context, const Resident& sender, const std::string& title, const std::string& content,
                       const std::string& createTime, const std::string& sendAt) {
    context.db.run(
        "INSERT INTO notices (sender_id, sender_name, title, content, create_time, send_at) VALUES (?, ?, ?, ?, ?, ?)",
        {sender.id, sender.name, title, content, createTime, sendAt});
    // Read straight after the insert, before another insert can change it.
    return context.db.lastInsertId();
}

// Fills the lists of the first sample resident. The residents have to be in the database already:
// without the first one nothing is written, and a received sample whose sender is unknown is
// skipped.
void seedNotices(Context& context) {
    const auto samples = sampleResidents();
    if (samples.empty()) return;
    auto first = residentByAccount(context.db, samples[0].account);
    if (!first) return;
    for (size_t i = 0; i < std::size(kReceived); ++i) {
        const auto& sample = kReceived[i];
        auto sender = residentByAccount(context.db, sample.sender);
        if (!sender) continue;
        const long long id = insertNotice(context, *sender, sample.title, sample.content, sample.time, sample.time);
        context.db.run("INSERT INTO notice_receivers (notice_id, resident_id, readflg, status) VALUES (?, ?, ?, ?)",
                       {id, first->id, std::string(sample.readflg), std::string(sample.status)});
        // The rest of the loop body runs for a single sample, the one at index kWithAttachments.
        if (i != kWithAttachments) continue;
        const auto picture = samplePicture("notice_board");
        // A missing picture or a failed store costs the notice this attachment and nothing else.
        // The clip below has its own fixed position 1, so it does not depend on position 0 being
        // taken.
        const auto picturePath = picture.empty() ? std::nullopt : context.files.store(picture, "png", "image/png");
        if (picturePath)
            context.db.run("INSERT INTO notice_attachments VALUES (?, 0, 'image', ?, '1')", {id, *picturePath});
        // Type '2' on the clip is what seedNoticeDetail searches for when it picks the notice to
        // give its sample replies.
        const std::string clip = sampleTone(3.0);
        const auto clipPath = clip.empty() ? std::nullopt : context.files.store(clip, "amr", "audio/amr");
        if (clipPath) context.db.run("INSERT INTO notice_attachments VALUES (?, 1, 'record', ?, '2')", {id, *clipPath});
    }
    for (const auto& sample : kSent) {
        const long long id = insertNotice(context, *first, sample.title, sample.content, sample.time, sample.time);
        for (const char* account : sample.receivers) {
            // A null place and an account without a resident both end as nullopt and add no row;
            // the notice itself stays.
            auto receiver = account ? residentByAccount(context.db, account) : std::nullopt;
            if (receiver)
                context.db.run("INSERT INTO notice_receivers (notice_id, resident_id) VALUES (?, ?)", {id, receiver->id});
        }
    }
    // Replies to the first sent notice: one seen by its sender, one not.
    const auto firstSent = context.db.scalar("SELECT id FROM notices WHERE sender_id = ? ORDER BY create_time DESC LIMIT 1",
                                             {first->id});
    // The newest notice by creation time is the first entry of kSent, and the second sample
    // resident answers it. With a single sample resident there are no replies.
    auto second = samples.size() > 1 ? residentByAccount(context.db, samples[1].account) : std::nullopt;
    if (firstSent && second) {
        context.db.run("INSERT INTO notice_replies (notice_id, resident_id, content, create_time, sender_read) "
                       "VALUES (?, ?, '好的，准时到', '2026-05-19 15:20:00', 1)",
                       {number(*firstSent), second->id});
        // sender_read is left at its default 0, so this reply makes the notice show as unread to
        // its sender and adds to unseenReplies in unreadNoticeCounts.
        context.db.run("INSERT INTO notice_replies (notice_id, resident_id, content, create_time) "
                       "VALUES (?, ?, '我带上小狗一起', '2026-05-19 16:02:00')",
                       {number(*firstSent), second->id});
    }
}

// --- Operations ---

Reply page(platform::Value items, long long total, long long pageSize) {
    platform::Value reply = success();
    reply.set("item", std::move(items));
    // Rounds up: 21 notices at 10 a page give (21 + 9) / 10 = 3 pages, and no notices give 0. The
    // division needs a pageSize of at least 1, which getmessagelist's clamp provides.
    reply.set("totalPage", std::to_string((total + pageSize - 1) / pageSize));
    return Reply::json(reply);
}

// "getmessagelist": a page of the user's received ("2"), sent ("1") or
// deleted ("3") notices, newest first. Received notices show from their
// send time on.
Reply getmessagelist(const Request& request, Context& context) {
    auto resident = residentOfField(request, context, "model.userid");
    if (!resident) return Reply::json(failure("用户不存在"));
    const std::string type = request.text("model.type");
    // With other values refused here, the else branch below has just "2" and "3" to tell apart.
    if (type != "1" && type != "2" && type != "3") return Reply::json(failure("通知类型错误"));
    long long pageNo = 1, pageSize = 10;
    try {
        // Numbers out of range are corrected, not refused: page 0 becomes 1 and a size of 200
        // becomes 50. The failure is for text that stoll cannot read or that does not fit.
        pageNo = std::max(1LL, std::stoll(request.field("pageNo").value_or("1")));
        pageSize = std::clamp(std::stoll(request.field("pageSize").value_or("10")), 1LL, kMaxPageSize);
    } catch (...) {
        return Reply::json(failure("分页参数错误"));
    }
    // Page 3 at 10 a page skips 20 rows.
    const long long offset = (pageNo - 1) * pageSize;
    std::vector<Database::Row> ids;
    std::optional<std::string> total;
    if (type == "1") {
        // The id settles the order of notices created in the same second; without it such rows
        // could change places between two page requests and be shown twice or missed.
        ids = context.db.query(
            "SELECT id FROM notices WHERE sender_id = ? AND sender_deleted = 0 ORDER BY create_time DESC, id DESC "
            "LIMIT ? OFFSET ?",
            {resident->id, pageSize, offset});
        // Repeats the page query's conditions. The two have to change together, or totalPage no
        // longer fits the list.
        total = context.db.scalar("SELECT COUNT(*) FROM notices WHERE sender_id = ? AND sender_deleted = 0",
                                  {resident->id});
    } else {
        // The received and the deleted list differ in nothing but the receiver row's status.
        const std::string status(type == "2" ? kNoticeReceived : kNoticeDeleted);
        // One reading of the clock serves both queries, so a notice that falls due between them
        // cannot be counted yet missing from the page.
        const std::string now = noticeClock(context);
        // Sorted by send time, not creation time, so a delayed notice appears among the newest
        // when it comes due, even if it was written days before.
        ids = context.db.query(
            "SELECT n.id FROM notice_receivers r JOIN notices n ON n.id = r.notice_id WHERE r.resident_id = ? AND "
            "r.status = ? AND n.send_at <= ? ORDER BY n.send_at DESC, n.id DESC LIMIT ? OFFSET ?",
            {resident->id, status, now, pageSize, offset});
        total = context.db.scalar(
            "SELECT COUNT(*) FROM notice_receivers r JOIN notices n ON n.id = r.notice_id WHERE r.resident_id = ? AND "
            "r.status = ? AND n.send_at <= ?",
            {resident->id, status, now});
    }
    // Filled in the order of the ids, which keeps the sort. Passing the resident makes
    // noticeRecord report that resident's read flag; the sent list passes none and gets the flag
    // derived from the replies.
    platform::Value items = platform::Value::array();
    for (const auto& row : ids)
        if (auto record = noticeRecord(context.db, number(text(row, 0)),
                                       type == "1" ? std::nullopt : std::optional<long long>(resident->id)))
            items.push(std::move(*record));
    return page(std::move(items), number(total.value_or("0")), pageSize);
}

// "delmessage": the sender's own copy goes; the receivers keep theirs.
Reply delmessage(const Request& request, Context& context) {
    // The update matches a notice not yet deleted, and its count of changed rows decides the
    // answer: a second deletion changes 0 rows and is reported as not found.
    auto notice = noticeOfField(request, context);
    if (!notice || context.db.run("UPDATE notices SET sender_deleted = 1 WHERE id = ? AND sender_deleted = 0",
                                  {*notice}) == 0)
        return Reply::json(failure("通知不存在"));
    return Reply::json(success());
}

// "delorrecovery": "model.status" "2" moves a received notice to the
// deleted list ("model.readflg" "3" marks the move; the read state stays),
// "1" restores it with the given read flag and "3" deletes it for good.
Reply delorrecovery(const Request& request, Context& context) {
    auto resident = residentOfField(request, context, "model.userid");
    if (!resident) return Reply::json(failure("用户不存在"));
    auto notice = noticeOfField(request, context);
    if (!notice) return Reply::json(failure("通知不存在"));
    const std::string status = request.text("model.status");
    const std::string readflg = request.text("model.readflg");
    // Each branch also names the status it starts from, so the possible moves are 1 to 2, 2 to 1
    // and 2 to 3. Any other step, such as deleting for good straight from the received list,
    // changes 0 rows and ends in the failure below.
    int changed = 0;
    if (status == kNoticeDeleted) {
        changed = context.db.run("UPDATE notice_receivers SET status = '2' WHERE notice_id = ? AND resident_id = ? AND "
                                 "status = '1'",
                                 {*notice, resident->id});
    } else if (status == "1") {
        // The flag is bound twice, once for the test and once as the new value. Anything but "0"
        // or "1", an empty field included, keeps the stored flag.
        changed = context.db.run(
            "UPDATE notice_receivers SET status = '1', readflg = CASE WHEN ? IN ('0', '1') THEN ? ELSE readflg END "
            "WHERE notice_id = ? AND resident_id = ? AND status = '2'",
            {readflg, readflg, *notice, resident->id});
    } else if (status == kNoticeGone) {
        // The row is kept with status '3', not removed, and no branch here leads back from it.
        // getmessageuser, which does not filter by status, still lists the resident as a receiver.
        changed = context.db.run("UPDATE notice_receivers SET status = '3' WHERE notice_id = ? AND resident_id = ? AND "
                                 "status = '2'",
                                 {*notice, resident->id});
    } else {
        return Reply::json(failure("操作类型错误"));
    }
    if (changed == 0) return Reply::json(failure("通知不存在"));
    return Reply::json(success());
}

// Holds an attachment between parsing and storing, since its row needs the id of a notice that is
// not inserted yet.
struct Attachment {
    std::string name, url, type;
};

// "model.attachment": {"items":[{"name","url","type"}…]}; nothing for an
// empty field, nullopt for anything malformed.
std::optional<std::vector<Attachment>> attachmentsOf(const std::string& text) {
    std::vector<Attachment> out;
    // An empty list and nullopt mean different things to savemessage: the first sends a notice
    // without attachments, the second refuses the request.
    if (text.empty()) return out;
    auto root = platform::Value::parseJSON(text);
    // The order of the tests matters: "items" is looked up only once the text has parsed and
    // proved to be an object.
    if (!root || !root->isObject() || !(*root)["items"].isArray()) return std::nullopt;
    for (const auto& item : (*root)["items"].items()) {
        // One malformed item refuses the whole list, so a notice is not sent with part of its
        // attachments.
        if (!item["name"].isString() || !item["url"].isString() || !item["type"].isString()) return std::nullopt;
        out.push_back({item["name"].text(), item["url"].text(), item["type"].text()});
    }
    return out;
}

// "savemessage": a notice from "model.createby" to the accounts of
// "model.ids" (unknown ones skipped). The content comes escaped twice (the
// form's escaping over a percent-escaping of its own).
Reply savemessage(const Request& request, Context& context) {
    auto sender = residentOfField(request, context, "model.createby");
    if (!sender) return Reply::json(failure("发送人不存在"));
    // Takes off the inner of the two escapings. The test for emptiness comes after it, so that it
    // judges the text that will be stored.
    const std::string content = platform::percentDecode(request.text("model.content"));
    if (content.empty()) return Reply::json(failure("通知内容不能为空"));
    std::vector<long long> receivers;
    const std::string ids = request.text("model.ids");
    // The "<=" lets the last piece, which has no comma after it, take its turn. For "10002,10003",
    // 11 characters long, start runs 0, 6, 12 and the loop ends; an empty field makes one pass
    // with an empty account.
    for (size_t start = 0; start <= ids.size();) {
        size_t comma = ids.find(',', start);
        if (comma == std::string::npos) comma = ids.size();
        // A resident named twice has to be dropped, because (notice_id, resident_id) is the
        // primary key of the receiver rows and a second one would be refused. The vector keeps the
        // order of the request.
        if (auto receiver = residentByAccount(context.db, std::string_view(ids).substr(start, comma - start)))
            if (std::find(receivers.begin(), receivers.end(), receiver->id) == receivers.end())
                receivers.push_back(receiver->id);
        start = comma + 1;
    }
    if (receivers.empty()) return Reply::json(failure("接收人不存在"));
    auto attachments = attachmentsOf(request.text("model.attachment"));
    if (!attachments) return Reply::json(failure("附件格式错误"));
    const std::string now = noticeClock(context);
    const std::string sendTime = request.text("model.send_time");
    // An empty time or "0" means at once, and send_at then equals create_time. A later time holds
    // the notice back from its receivers, while the sender sees it in the sent list immediately.
    std::string sendAt = now;
    if (!sendTime.empty() && sendTime != "0") {
        if (!isTimeText(sendTime)) return Reply::json(failure("发送时间格式错误"));
        sendAt = sendTime;
    }
    // A name given in the request takes precedence over the resident's own, and noticeRecord shows
    // it as stored here.
    std::string senderName = request.text("model.createname");
    if (senderName.empty()) senderName = sender->name;

    // The checks are all done by now, so a refused request has written nothing. The inserts below
    // belong together: without the transaction, a failure halfway could leave a notice that nobody
    // receives.
    Database::Transaction transaction(context.db);
    context.db.run(
        "INSERT INTO notices (sender_id, sender_name, title, content, create_time, send_at) VALUES (?, ?, ?, ?, ?, ?)",
        {sender->id, senderName, firstCharacters(content, kTitleCharacters), content, now, sendAt});
    // Taken before the attachment and receiver inserts, which could change it.
    const long long id = context.db.lastInsertId();
    // The index becomes the position, which keeps the key (notice_id, position) unique and lets
    // noticeRecord return the attachments in the order sent.
    for (size_t i = 0; i < attachments->size(); ++i) {
        const auto& a = (*attachments)[i];
        context.db.run("INSERT INTO notice_attachments VALUES (?, ?, ?, ?, ?)",
                       {id, static_cast<long long>(i), a.name, a.url, a.type});
    }
    // The read flag and status are left to the table's defaults, '0' and '1': unread, in the
    // received list.
    for (long long receiver : receivers)
        context.db.run("INSERT INTO notice_receivers (notice_id, resident_id) VALUES (?, ?)", {id, receiver});
    transaction.commit();
    return Reply::json(success());
}

}  // namespace

// The layout has to match the stored times, since SQL compares and sorts them as text. That agrees
// with time order because the parts run from year to second at fixed width: "09:05" sorts before
// "10:00", whereas "9:05" would sort after it.
std::string noticeClock(const Context& context) { return localTime(context, "yyyy-MM-dd HH:mm:ss"); }

// Builds the client's form of one notice, or nullopt when there is no such row. It filters by
// neither deletion nor send time; which notices to show is settled by the caller.
std::optional<platform::Value> noticeRecord(Database& db, long long noticeId, std::optional<long long> receiverId) {
    const auto rows = db.query(
        "SELECT title, content, create_time, sender_id, sender_name, "
        "(SELECT COUNT(*) FROM notice_replies WHERE notice_id = n.id), "
        "EXISTS (SELECT 1 FROM notice_replies WHERE notice_id = n.id AND sender_read = 0) FROM notices n WHERE id = ?",
        {noticeId});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows[0];
    // Column 6 is 1 when some reply has not been seen by the sender, so the flag is turned round:
    // an unseen reply gives "0", unread, while no replies or all seen give "1".
    std::string readflg = text(row, 6) == "1" ? "0" : "1";
    // For a receiver, the flag of its own row replaces the one derived from the replies; without
    // such a row the notice counts as read.
    if (receiverId)
        readflg = db.scalar("SELECT readflg FROM notice_receivers WHERE notice_id = ? AND resident_id = ?",
                            {noticeId, *receiverId})
                      .value_or("1");
    platform::Value attachments = platform::Value::array();
    for (const auto& a :
         db.query("SELECT name, url, type FROM notice_attachments WHERE notice_id = ? ORDER BY position", {noticeId}))
        attachments.push(platform::Value::object(
            {{"attachment.name", text(a, 0)}, {"attachment.url", text(a, 1)}, {"attachment.type", text(a, 2)}}));
    // Sixteen characters of the time keep it down to the minute: the seconds and the colon before
    // them are cut.
    return platform::Value::object({
        {"pkid", std::to_string(noticeId)},
        {"model.title", text(row, 0)},
        {"model.content", text(row, 1)},
        {"model.create_time", text(row, 2).substr(0, 16)},
        {"model.createby", text(row, 3)},
        {"model.createname", text(row, 4)},
        {"model.count", text(row, 5)},
        {"model.readflg", readflg},
        {"messageAttPojos", std::move(attachments)},
    });
}

// Counts for both roles of a resident: notices received and not read, and replies to its own
// notices not seen. The conditions follow the lists, so a notice that is not due yet, one moved to
// the deleted list, or replies to a sent notice since deleted do not count.
NoticeCounts unreadNoticeCounts(const Context& context, long long residentId) {
    const auto count = [&db = context.db](std::string_view sql, std::initializer_list<Database::Param> params) {
        return number(db.scalar(sql, params).value_or("0"));
    };
    return {
        .unreadNotices = count("SELECT COUNT(*) FROM notice_receivers r JOIN notices n ON n.id = r.notice_id "
                               "WHERE r.resident_id = ? AND r.status = '1' AND r.readflg = '0' AND n.send_at <= ?",
                               {residentId, noticeClock(context)}),
        .unseenReplies = count("SELECT COUNT(*) FROM notice_replies p JOIN notices n ON n.id = p.notice_id "
                               "WHERE n.sender_id = ? AND n.sender_deleted = 0 AND p.sender_read = 0",
                               {residentId}),
    };
}

// The result tells whether the resident is a receiver, not whether the flag changed: reading a
// notice again returns true as well. The status is untouched, so a notice read in the deleted list
// stays there.
bool markNoticeRead(Database& db, long long noticeId, long long residentId) {
    if (!db.scalar("SELECT 1 FROM notice_receivers WHERE notice_id = ? AND resident_id = ?", {noticeId, residentId}))
        return false;
    db.run("UPDATE notice_receivers SET readflg = '1' WHERE notice_id = ? AND resident_id = ?", {noticeId, residentId});
    return true;
}

void installNotices(Installer& installer) {
    installer.schema(kSchema);
    // This seed has to run before seedNoticeDetail, which looks for the voice clip notice made
    // here and adds nothing when it finds none.
    installer.seed(seedNotices);
    installer.city().operation(kMessageServlet, "getmessagelist", getmessagelist);
    installer.city().operation(kMessageServlet, "delmessage", delmessage);
    installer.city().operation(kMessageServlet, "delorrecovery", delorrecovery);
    installer.city().operation(kMessageServlet, "savemessage", savemessage);
}

}  // namespace sandbox::city
