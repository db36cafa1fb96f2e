#include "app/notices/notifications/notification_model.h"

namespace {

// The value as text, "stored as it comes": a text unchanged, a number as its
// decimal text, anything else (null, a container) as the empty text.
std::string field(const platform::Value& dict, std::string_view key) { return dict[key].stringValue(); }

}  // namespace

NotificationModel NotificationModel::initWithDataDict(const platform::Value& dict) {
    NotificationModel m;
    if (!dict.isObject()) return m;
    m.pkId = field(dict, "pkid");
    m.title = field(dict, "model.title");
    m.content = field(dict, "model.content");
    m.create_time = field(dict, "model.create_time");
    m.createby = field(dict, "model.createby");
    m.createname = field(dict, "model.createname");
    m.count = field(dict, "model.count");
    m.readflg = field(dict, "model.readflg");
    const platform::Value& attachments = dict["messageAttPojos"];
    if (attachments.isArray()) {
        for (const auto& item : attachments.items()) m.pojoArray.push_back(SessionModel::initData(item));
    } else if (attachments.isObject()) {
        m.pojoArray.push_back(SessionModel::initData(attachments));
    }
    return m;
}

std::string notificationShownText(const std::string& text) {
    return text == "NULL" || text == "null" ? std::string() : text;
}
