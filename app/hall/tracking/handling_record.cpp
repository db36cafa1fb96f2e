/*
 * Turns two kinds of reply into plain values through the HallRecords helpers: a handling record
 * with its steps, and a bare reason text. A reply without elements gives an empty result, not an
 * error.
 */
#include "app/hall/tracking/handling_record.h"

#include "app/hall/hall_records.h"
#include "platform/value/value.h"

namespace {

// A value that is neither a number nor a string counts as 0, which for "isdiscussion" reads as not
// rated.
long long wholeNumber(const platform::Value& record, std::string_view key) {
    const platform::Value& value = record[key];
    return value.isNumber() || value.isString() ? value.integerValue() : 0;
}

}  // namespace

HandlingRecord HandlingRecord::fromReply(const platform::Value& data) {
    HandlingRecord record;
    const auto elements = HallRecords::records(data);
    for (const auto& element : elements) {
        std::string end = HallRecords::text(element, "F_END");
        // "2016-05-03 10:20:00" becomes "2016-05-03".
        if (auto space = end.find(' '); space != std::string::npos) end.resize(space);
        record.steps.push_back(Step{.node = HallRecords::text(element, "F_NODE"), .endDate = std::move(end)});
    }
    // front() needs an element; without one the record keeps its defaults and empty() is true.
    if (elements.empty()) return record;
    const platform::Value& first = elements.front();
    record.operationName = HallRecords::text(first, "F_SERVICE_OPERATIONNAME");
    record.organization = HallRecords::text(first, "F_SERVICE_ORGANIZATION");
    record.operatorName = HallRecords::text(first, "F_OPERATOR");
    record.status = wholeNumber(first, "F_STATUS");
    record.isdiscussion = wholeNumber(first, "isdiscussion");
    return record;
}

std::string returnReasonFromReply(const platform::Value& data) {
    const auto elements = HallRecords::records(data);
    return elements.empty() ? std::string() : HallRecords::text(elements.front(), "F_OPINION");
}
