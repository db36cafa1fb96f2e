/*
 * Turns decoded server replies into the framework's violation records. Both list readers first
 * check that the reply names the plate sent, then pass each element of "lists" through
 * readViolation, so the two layers drop the same entries and share the same fallbacks. They differ
 * in their output: one builds typed records, the other a dictionary of texts. The condition reader
 * takes the whole server result instead of its data alone, because one failure also carries an
 * answer. No state is kept here, and the caller supplies today's date.
 */
#include "framework/violations/violation_replies.h"

#include "framework/core/shared/framework_values.h"
#include "platform/text/utf16.h"

namespace zk::violations {

namespace {

using platform::Value;

// The text of a member, or `fallback` when it is null-like.
std::string textOr(const Value& value, const char* fallback) {
    return isNullText(value) ? std::string(fallback) : replyText(value);
}

// `index` counts UTF-16 units while substr needs a byte offset, hence the conversion. substr
// throws for an offset beyond the size, so the converted offset must stay within a text shorter
// than `index`.
std::string fromCharacter(const std::string& text, std::size_t index) {
    return text.substr(platform::utf8OffsetOfUtf16Index(text, index));
}

// The reply's "result" when it answers exactly the plate sent.
const Value* answerFor(const Value& data, std::string_view plateSent) {
    // The returned pointer refers into `data`, so it is usable only while the caller keeps that
    // value alive.
    const Value& result = data["result"];
    if (!data.isObject() || !result.isObject()) return nullptr;
    const Value& plate = result["hphm"];
    // The texts are compared without normalising either side, so `plateSent` must be the very form
    // that went into the request.
    if (isNullText(plate) || replyText(plate) != plateSent) return nullptr;
    return &result;
}

}  // namespace

std::optional<ViolationEntry> readViolation(const Value& violation) {
    if (!violation.isObject()) return std::nullopt;
    const Value& date = violation["date"];
    const Value& act = violation["act"];
    // Date and offence are the two required fields; the others fall back to an empty text or "0"
    // below.
    if (isNullText(date) || isNullText(act)) return std::nullopt;
    ViolationEntry entry;
    entry.date = replyText(date);
    // Index 11 skips ten date characters and one separator: "2014-05-06 10:20:30" gives
    // "10:20:30".
    entry.time = fromCharacter(entry.date, 11);
    entry.address = textOr(violation["area"], "");
    entry.illegalinfo = replyText(act);
    entry.illegalcode = textOr(violation["code"], "");
    entry.grade = textOr(violation["fen"], "0");
    entry.money = textOr(violation["money"], "0");
    entry.state = textOr(violation["handled"], "0");
    return entry;
}

ZKIllegalAttrListObject readViolationList(const Value& data, std::string_view plateSent, const std::string& today) {
    ZKIllegalAttrListObject list;
    const Value* result = answerFor(data, plateSent);
    if (!result) return list;
    list.plate = std::string(plateSent);
    list.citycode = textOr((*result)["city"], "");
    for (const auto& item : (*result)["lists"].items()) {
        auto entry = readViolation(item);
        if (!entry) continue;
        ZKIllegalAttrOnceObject once;
        once.plate = list.plate;
        once.date = entry->date;
        once.time = entry->time;
        once.address = entry->address;
        once.illegalinfo = entry->illegalinfo;
        once.illegalcode = entry->illegalcode;
        // The numbers are parsed here so that the totals can be summed from the accepted entries:
        // grades "3" and "6" add up to 9, and a skipped entry adds nothing. A missing "handled"
        // arrives as "0", so it gives state 0 and not the record's default of -1.
        once.grade = leadingInteger(entry->grade);
        once.money = leadingInteger(entry->money);
        once.state = leadingInteger(entry->state);
        list.totalgrade += once.grade;
        list.totalmoney += once.money;
        list.illegallist.push_back(std::move(once));
    }
    list.date = today;
    return list;
}

Value readOldViolationList(const Value& outInfo, std::string_view plateSent) {
    const Value* result = answerFor(outInfo, plateSent);
    if (!result) return {};
    const std::string plate(plateSent);
    Value list = Value::array();
    long long grade = 0;
    long long money = 0;
    for (const auto& item : (*result)["lists"].items()) {
        auto entry = readViolation(item);
        if (!entry) continue;
        // This layer shortens the date to its first ten characters, "2014-05-06" in the example
        // above, and keeps grade and money as sent; just the totals go through leadingInteger.
        list.push(Value::object({{"plate", plate},
                                 {"date", entry->date.substr(0, platform::utf8OffsetOfUtf16Index(entry->date, 10))},
                                 {"time", entry->time},
                                 {"address", entry->address},
                                 {"grade", entry->grade},
                                 {"money", entry->money},
                                 {"illegalinfo", entry->illegalinfo},
                                 {"illegalcode", entry->illegalcode},
                                 {"state", entry->state}}));
        grade += leadingInteger(entry->grade);
        money += leadingInteger(entry->money);
    }
    return Value::object({{"plate", plate},
                          {"totalgrade", std::to_string(grade)},
                          {"totalmoney", std::to_string(money)},
                          {"illegallist", std::move(list)}});
}

ZKWZQueryConditionObject readQueryCondition(const ZKSharedServerErrorObject& result, const std::string& province,
                                            const std::string& cityWord, const std::string& today) {
    ZKWZQueryConditionObject condition;
    if (result.succeeded()) {
        condition.isSupportQuery = true;
        const Value& data = result.data;
        if (!data.isObject()) return condition;
        // All four rule fields must be present before one is taken over, so a condition never
        // carries half of its requirements.
        for (const char* key : {"classa", "classno", "engine", "engineno"})
            if (isNullText(data[key])) return condition;
        condition.provinceWord = province;
        condition.cityWord = cityWord;
        condition.cityCode = textOr(data["cityCode"], "");
        condition.cityName = textOr(data["cityName"], "");
        // "classa" and "engine" are switches, where a leading integer other than 0 means required;
        // "classno" and "engineno" are the matching counts.
        condition.isNeedCjh = leadingInteger(replyText(data["classa"])) != 0;
        condition.isNeedEngine = leadingInteger(replyText(data["engine"])) != 0;
        condition.engineCount = leadingInteger(replyText(data["engineno"]));
        condition.cjhCount = leadingInteger(replyText(data["classno"]));
        condition.date = today;
        return condition;
    }
    // This failure is an answer in its own right: the date is set while isSupportQuery stays
    // false, which tells an unsupported city from a failed request. Both words stay empty on this
    // path.
    if (result.code == 3010009 && result.info == "999990") condition.date = today;
    return condition;
}

}  // namespace zk::violations
