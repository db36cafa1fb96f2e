/*
 * Turns a reply body into a SchoolReply and its "data" into typed records. parse comes first; the
 * caller checks succeeded() and passes data() to the reader for that operation. The readers share
 * one template that walks the list and supply only the mapping of a single element, so malformed
 * input yields fewer or emptier records rather than an error.
 */
#include "app/life/school/school_replies.h"

#include "app/common/address_origin.h"
#include "app/common/model_text.h"
#include "app/common/whole_number.h"

SchoolReply SchoolReply::parse(std::string_view body) {
    SchoolReply reply;
    auto parsed = platform::Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return reply;
    reply.root_ = std::move(*parsed);
    // A body whose flag is not 1 still keeps its root, so msg() can be read for the log.
    reply.succeeded_ = wholeNumber(reply.root_["flag"]) == 1;
    return reply;
}

std::string SchoolReply::dataText() const { return data().isString() ? data().stringValue() : std::string(); }

std::string SchoolReply::msg() const { return modelText(root_, "msg"); }

namespace {

// The object elements of "data", in order; none unless it is a list.
template <class Read>
auto records(const platform::Value& data, Read read) {
    // The element type follows from what `read` returns, so one loop serves dictionaries and
    // structs alike.
    std::vector<decltype(read(data))> out;
    if (!data.isArray()) return out;
    for (const auto& item : data.items())
        if (item.isObject()) out.push_back(read(item));
    return out;
}

}  // namespace

std::vector<platform::Value> readChildRecords(const platform::Value& data) {
    std::vector<platform::Value> out;
    // The lambda copies each dictionary whole; the "pkid" test then decides which copies are kept.
    for (auto& record : records(data, [](const platform::Value& item) { return item; }))
        if (!modelText(record, "pkid").empty()) out.push_back(std::move(record));
    return out;
}

std::vector<SchoolRecord> readSchools(const platform::Value& data) {
    return records(data, [](const platform::Value& item) {
        return SchoolRecord{modelText(item, "pkid"),         modelText(item, "school_name"),
                            modelText(item, "school_addr"),  modelText(item, "school_phone"),
                            modelText(item, "school_logo"),  modelText(item, "school_website")};
    });
}

std::vector<GradeRecord> readGrades(const platform::Value& data) {
    return records(data, [](const platform::Value& item) {
        GradeRecord grade{modelText(item, "grade_name"), {}};
        // The same walk one level down: "classes" that is no list leaves the grade with an empty
        // vector.
        for (auto& schoolClass : records(item["classes"], [](const platform::Value& entry) {
                 return ClassRecord{modelText(entry, "class_name"), modelText(entry, "pkid")};
             }))
            if (!schoolClass.pkid.empty()) grade.classes.push_back(std::move(schoolClass));
        return grade;
    });
}

std::vector<ChannelRecord> readChannels(const platform::Value& data) {
    return records(data, [](const platform::Value& item) {
        return ChannelRecord{modelText(item, "channel_name"), modelText(item, "equip_name"),
                             modelText(item, "equip_no"),     modelText(item, "equip_ip"),
                             modelText(item, "server_port"),  modelText(item, "channel_num")};
    });
}

std::optional<std::string> loadableAddress(std::string_view address) {
    const auto origin = addressOrigin(address);
    // The parsed origin serves only this check; the caller gets its text back unchanged.
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) return std::nullopt;
    return std::string(address);
}
