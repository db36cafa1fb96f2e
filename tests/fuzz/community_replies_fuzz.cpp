// The community servlet's reply readers: a list answers records exactly when
// the yes-or-no reading says the reply succeeded, every record keeps the
// "no value" words out of its fields, and a failure always has a message.
#include <string>

#include "app/notices/community_requests.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool isNullWord(const std::string& text) { return text == "NULL" || text == "null"; }

void checkRecord(const CommunityModel& m) {
    for (const std::string* field :
         {&m.pkid, &m.community_house_id, &m.community_id, &m.community_name, &m.community_building_no,
          &m.community_unit_no, &m.community_room_no, &m.community_default, &m.community_distance,
          &m.community_address, &m.community_lat, &m.community_lng, &m.phone})
        FUZZ_CHECK(!isNullWord(*field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> body = std::string(fuzz::text(data, size));
    const auto answer = CommunityRequests::readAnswer(body);
    const bool succeeded = answer.kind == CommunityRequests::Answer::Kind::Succeeded;
    FUZZ_CHECK(!answer.message.empty());

    const auto communities = CommunityRequests::readCommunities(body);
    const auto choices = CommunityRequests::readChoices(body);
    const auto notices = CommunityRequests::readNoticePage(body);
    const auto services = CommunityRequests::readServicePage(body);
    FUZZ_CHECK(communities.has_value() == succeeded);
    FUZZ_CHECK(choices.has_value() == succeeded && notices.has_value() == succeeded && services.has_value() == succeeded);
    if (!succeeded) return 0;
    FUZZ_CHECK(communities->size() == choices->size() && choices->size() == notices->notices.size() &&
               notices->notices.size() == services->services.size());
    FUZZ_CHECK(notices->totalPage >= 0);
    for (const auto& m : *communities) {
        checkRecord(m);
        FUZZ_CHECK(m.phone.empty());  // the list form never reads the phone
    }
    for (const auto& m : *choices) {
        checkRecord(m);
        FUZZ_CHECK(m.community_id.empty() && m.community_name.empty());
    }
    for (const auto& n : notices->notices) FUZZ_CHECK(!isNullWord(n.subject) && !isNullWord(n.htmlFlag));
    for (const auto& s : services->services) FUZZ_CHECK(!isNullWord(s.cname) && !isNullWord(s.phone));
    return 0;
}
