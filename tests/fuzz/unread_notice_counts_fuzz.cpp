// The unread-notice counts of a "getmessagenum" reply: any body reads
// without failing, and a count the server wrote as "no value" is empty.
#include "app/account/city_server_reply.h"
#include "app/shell/unread_notices.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = CityServerReply::parse(fuzz::text(data, size));
    const UnreadNoticeCounts counts = readUnreadNoticeCounts(reply);
    for (const std::string& count : {counts.unread, counts.replies}) FUZZ_CHECK(count != "NULL" && count != "null");
    if (reply.root()["model.readnum"].isString() && counts.unread.empty() == false)
        FUZZ_CHECK(counts.unread == reply.root()["model.readnum"].text());
    return 0;
}
