#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

// The school server's replies: {"flag": 1 on success (a number or a digit
// text), "data": the records, or "" for none, "msg": for the log}. A body
// that is no JSON object reads as a failed reply. One reader per shape of
// "data"; records that are no objects are skipped, and a field of another
// type reads as empty (a number as its decimal text).
class SchoolReply {
public:
    static SchoolReply parse(std::string_view body);

    bool succeeded() const { return succeeded_; }
    const platform::Value& root() const { return root_; }
    const platform::Value& data() const { return root_["data"]; }
    // "data" as text ("" when it is none).
    std::string dataText() const;
    std::string msg() const;

private:
    platform::Value root_;
    bool succeeded_ = false;
};

// A child record of "home/index": kept as the dictionary the server sent
// (the hub hears the remaining ones as they came), only those with a
// "pkid".
std::vector<platform::Value> readChildRecords(const platform::Value& data);

struct SchoolRecord {
    std::string pkid;
    std::string school_name;
    std::string school_addr;
    std::string school_phone;
    std::string school_logo;
    std::string school_website;
};
// "Home/School/getSchByPage": the schools of the page.
std::vector<SchoolRecord> readSchools(const platform::Value& data);

struct ClassRecord {
    std::string class_name;
    std::string pkid;
};
struct GradeRecord {
    std::string grade_name;
    std::vector<ClassRecord> classes;
};
// "home/index/getGraAndClaFromSch": the grades with their classes (a class
// without "pkid" is skipped, a grade without classes kept).
std::vector<GradeRecord> readGrades(const platform::Value& data);

struct ChannelRecord {
    std::string channel_name;
    std::string equip_name;
    std::string equip_no;
    std::string equip_ip;
    std::string server_port;
    std::string channel_num;
};
// "home/index/getClassChannel": the class cameras the child may watch.
std::vector<ChannelRecord> readChannels(const platform::Value& data);

// An address a school record names for a picture or a page: only http and
// https load; anything else (javascript:, file:, a bare word) gives nothing.
std::optional<std::string> loadableAddress(std::string_view address);
