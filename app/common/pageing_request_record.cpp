/*
 * Adds up fetched rows; the sum doubles as the next start index.
 */
#include "app/common/pageing_request_record.h"

#include <algorithm>
#include <limits>

void PageingRequestRecord::requestNewComeRow(std::int32_t n) {
    // A full page leaves the end open: with 20 per page and 40 rows in all, the empty third page
    // sets the flag.
    if (n < nPerRequestCount) bEndRequest = true;
    // Held at the int32 range rather than overflowing.
    std::int64_t sum = std::int64_t{nCurRequesttedCount} + n;
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    nCurRequesttedCount = static_cast<std::int32_t>(sum);
}
