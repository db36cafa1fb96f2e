#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/hall/hall_paging.h"
#include "app/life/school/school_replies.h"

// The pages of one school list: the records in list order, the page the
// next pull-up asks for and the search they belong to. A page counts only
// when it arrives (a failed one is asked for again); a page whose "data" is
// empty ends the list until a new search; a reply to an older search is
// dropped.
class SchoolPages {
public:
    struct Request {
        int page = 1;
        int search = 0;  // the search it belongs to
        std::string keyName;
    };

    // The request of the next page of the present search.
    Request next() const { return {paging_.next(), search_, keyName_}; }
    // A new search from page 1: the old search's pages go when its first page arrives.
    Request newSearch(std::string keyName);

    // A reply to `request` that succeeded: false (nothing changed) when it
    // belongs to an older search.
    bool arrived(const Request& request, const platform::Value& data);

    const std::vector<SchoolRecord>& records() const { return records_; }
    bool isNull() const { return paging_.isNull(); }
    int loaded() const { return paging_.loaded(); }
    const std::string& keyName() const { return keyName_; }

private:
    HallPaging paging_{1};  // an empty page ends the list
    std::vector<SchoolRecord> records_;
    std::string keyName_;
    int search_ = 0;
    bool replacing_ = false;  // the new search's first page has not come yet
};
