// The readers of the document library's and the handling record's replies
// over any JSON: no more documents or steps than "data" has elements, a
// step's date never holds a space, and a record offers rating only in state 5
// before it was rated.
#include "app/hall/documents/document_record.h"
#include "app/hall/tracking/handling_record.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto documents = DocumentRecord::listFromReply(*value);
    FUZZ_CHECK(documents.size() <= value->count());
    for (const auto& document : documents) FUZZ_CHECK(document && !document->uploading && !document->localImage);

    const HandlingRecord record = HandlingRecord::fromReply(*value);
    FUZZ_CHECK(record.steps.size() <= value->count());
    for (const auto& step : record.steps) FUZZ_CHECK(step.endDate.find(' ') == std::string::npos);
    if (record.offersRating()) FUZZ_CHECK(record.status == 5 && record.isdiscussion == 0);
    if (record.empty()) FUZZ_CHECK(record.operationName.empty());
    (void)returnReasonFromReply(*value);
    return 0;
}
