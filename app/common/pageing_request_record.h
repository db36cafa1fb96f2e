#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Counts the rows of a paged list fetched so far and notices its end: a
// page shorter than the page size is the last one.
struct PageingRequestRecord {
    std::optional<std::string> strkey;  // names the paged list
    bool bEndRequest = false;
    std::int32_t nPerRequestCount = 0;
    std::int32_t nCurRequesttedCount = 0;

    // Records a page of n rows.
    void requestNewComeRow(std::int32_t n);
    std::int32_t getNextRequestStartIndex() const { return nCurRequesttedCount; }
    bool isRequestAll() const { return bEndRequest; }
};
