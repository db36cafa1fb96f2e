/*
 * Numbers each search so that a late reply to an older one is dropped, and keeps the old rows
 * until the new search's first page replaces them.
 */
#include "app/life/school/school_pages.h"

SchoolPages::Request SchoolPages::newSearch(std::string keyName) {
    ++search_;
    keyName_ = std::move(keyName);
    paging_.reset();
    replacing_ = true;
    return {1, search_, keyName_};
}

bool SchoolPages::arrived(const Request& request, const platform::Value& data) {
    if (request.search != search_) return false;
    auto page = readSchools(data);
    // Only the first reply for page 1 clears the list.
    if (replacing_ && request.page == 1) {
        records_.clear();
        replacing_ = false;
    }
    // The same page twice (two pull-ups before its reply) adds nothing twice.
    if (request.page <= paging_.loaded()) return true;
    paging_.arrived(request.page, page.size());
    for (auto& record : page) records_.push_back(std::move(record));
    return true;
}
