/*
 * Builds the forms for listing, deleting, restoring and sending notices; nothing is posted here,
 * the caller passes the finished request on. Each form starts from sessionForm(), so the session
 * id is in place before the operation's own fields. The helpers turn enums, receiver lists,
 * attachments and free text into the strings the fields carry.
 */
#include "app/notices/notifications/notification_requests.h"

#include "app/common/user_utils.h"
#include "platform/text/percent_escape.h"
#include "platform/value/value.h"

namespace NotificationRequests {

namespace {

CityForm sessionForm() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField);
    return form;
}

const char* statusOf(Recovery action) {
    switch (action) {
    case Recovery::DeleteReceived: return "2";
    case Recovery::Restore: return "1";
    case Recovery::DeleteForGood: return "3";
    }
    // Reached only by a value outside the enum; the switch has no default, so the function needs a
    // return here.
    return "3";
}

std::string joined(const std::vector<std::string>& accounts) {
    std::string out;
    for (const auto& account : accounts) {
        if (!out.empty()) out += ',';
        out += account;
    }
    return out;
}

}  // namespace

std::string userId() { return UserUtils::userid(); }

CityRequest getMessageList(ListKind kind, int pageNo, int pageSize) {
    CityForm form = sessionForm();
    // The list kind is sent as the enum's number, so changing the enumerators' values changes what
    // the server is asked for.
    form.add("model.userid", userId()).addPage(pageNo, pageSize).addNumber("model.type", static_cast<int>(kind));
    return {kGetMessageList, std::move(form)};
}

CityRequest delMessage(const NotificationModel& notice) {
    CityForm form = sessionForm();
    form.add("model.pkid", notice.pkId);
    return {kDelMessage, std::move(form)};
}

// Moving a received notice to the deleted list sends the read flag "3" in place of its own.
// Restoring and final deletion send back the flag the notice came with.
CityRequest delOrRecovery(const NotificationModel& notice, Recovery action) {
    CityForm form = sessionForm();
    form.add("model.pkid", notice.pkId)
        .add("model.userid", userId())
        .add("model.status", statusOf(action))
        .add("model.readflg", action == Recovery::DeleteReceived ? std::string("3") : notice.readflg);
    return {kDelOrRecovery, std::move(form)};
}

CityRequest saveMessage(const Draft& draft) {
    // Read once, so that the sender's id and name come from the same record; an absent one is sent
    // as empty text.
    const UserInfo user = UserUtils::userInfo();
    CityForm form = sessionForm();
    form.add("model.content", escapedContent(draft.content))
        .add("model.createby", user.userid.value_or(""))
        .add("model.createname", user.username.value_or(""))
        .add("model.ids", joined(draft.receivers))
        .add("model.attachment", attachmentText(draft.imagePath, draft.recordPath))
        .add("model.orderby", "0")
        .add("model.topflg", "0")
        .add("model.status", "0")
        .add("model.send_time", draft.sendTime ? *draft.sendTime + ":00" : std::string("0"));
    return {kSaveMessage, std::move(form)};
}

std::string attachmentText(std::string_view imagePath, std::string_view recordPath) {
    using platform::Value;
    Value items = Value::array();
    const auto add = [&items](const char* name, std::string_view url, const char* type) {
        items.push(Value::object({{"name", Value(name)}, {"url", Value(std::string(url))}, {"type", Value(type)}}));
    };
    // An empty path adds no entry, and the image comes before the recording. With neither, the
    // text is still an object, holding an empty "items" list.
    if (!imagePath.empty()) add("image", imagePath, "1");
    if (!recordPath.empty()) add("record", recordPath, "2");
    return Value::object({{"items", std::move(items)}}).toJSON();
}

// Cuts the text at its percent signs, escapes the pieces and writes each sign as "%25" itself. The
// result thus does not depend on how escapeAddress() treats a percent sign: "50%" gives "50%25".
std::string escapedContent(std::string_view content) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t percent = content.find('%', start);
        // Without a further sign, find() returns npos and substr() stops at the end of the text.
        // After a closing sign the last piece is empty, which is valid.
        out += platform::escapeAddress(content.substr(start, percent - start));
        if (percent == std::string_view::npos) break;
        out += "%25";
        start = percent + 1;
    }
    return out;
}

}  // namespace NotificationRequests
