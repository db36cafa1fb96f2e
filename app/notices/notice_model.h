#pragma once

#include <string>

#include "platform/value/value.h"

// One notice a residential community published. "NULL", "null", null and a
// missing key read as empty; an item without these keys is a record of
// empty texts.
class NoticeModel {
public:
    NoticeModel() = default;
    static NoticeModel initWithDataDict(const platform::Value& dict);

    std::string pkid;        // "model.pkid"
    std::string subject;     // "model.subject": the title
    std::string content;     // "model.content"
    std::string noticetime;  // "model.noticetime", as the server writes it
    std::string noticetype;  // "model.noticetype"
    std::string htmlFlag;    // "model.htmlFlag": page path below the city server's base

    bool operator==(const NoticeModel&) const = default;
};
