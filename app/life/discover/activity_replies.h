#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The web server's activity replies. A body that is no JSON object reads as
// nothing (the badge stays, the list empties).
namespace ActivityReplies {

// "getSalesSum": {"data": {"sum": N}}; the whole number of "sum" (a number
// or a digit text), nothing when the body does not parse, 0 when "sum" is
// missing or no number.
std::optional<long long> readSum(std::string_view body);

struct ActivityRecord {
    std::string pkid;
    std::string name;
    std::string stime;
    std::string logourl;
    std::string url;
};
// "getSalesList": {"data": [records]}; records that are no objects are
// skipped; nothing when the body does not parse.
std::optional<std::vector<ActivityRecord>> readList(std::string_view body);

// The page of an activity: "<url>?userToken=<token>&pkid=<pkid>", each
// value form-escaped once. The token joins only an http(s) address of the
// web server's origin; another server's page gets only the pkid; an address
// that is no http(s) one opens nothing.
std::optional<std::string> pageAddress(const ActivityRecord& activity, std::string_view token,
                                       std::string_view webServerBase);

}  // namespace ActivityReplies
