// The readers of the community servlet's replies, apart from the form
// builders so that the fuzz build compiles them alone.
#include "app/account/city_server_reply.h"
#include "app/notices/community_requests.h"

namespace CommunityRequests {

namespace {

// The common gate of the list readers. Nothing means no body or a result that the NotZeroFails
// test rejects; a successful reply without rows passes and later gives an empty list, so callers
// can tell the two apart.
std::optional<CityServerReply> succeeded(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    return reply;
}

// Makes one record per row, in the reply's order. Record is named by the caller and Make is its
// static reader, so a new kind of list needs only those two.
template <class Record, class Make>
std::vector<Record> records(const CityServerReply& reply, Make make) {
    std::vector<Record> out;
    for (const auto& row : reply.rows(CityItemReading::ItemObject)) out.push_back(make(row));
    return out;
}

}  // namespace

std::optional<std::vector<CommunityModel>> readCommunities(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return records<CommunityModel>(*reply, &CommunityModel::initWithDataDict);
}

std::optional<std::vector<CommunityModel>> readChoices(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return records<CommunityModel>(*reply, &CommunityModel::initWithSelectDataDict);
}

// The page count is read from the same reply as the rows, so the caller's paging matches the list
// it just received.
std::optional<NoticePage> readNoticePage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return NoticePage{records<NoticeModel>(*reply, &NoticeModel::initWithDataDict), reply->totalPage()};
}

std::optional<ServicePage> readServicePage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return ServicePage{records<ConvenientModel>(*reply, &ConvenientModel::initWithDataDict), reply->totalPage()};
}

// Does not go through succeeded, because a refused request must keep its message and its kind.
Answer readAnswer(const std::optional<std::string>& body) {
    if (!body) return {Answer::Kind::NoReply, {}};
    const auto reply = CityServerReply::parse(*body);
    std::string message = reply.message();
    // The fallback text is chosen before the result code is looked at, so callers should tell
    // success by the kind and not by the text.
    if (message.empty()) message = kFailedText;
    switch (reply.resultCode()) {
    case 0: return {Answer::Kind::Succeeded, std::move(message)};
    case 1: return {Answer::Kind::Refused, std::move(message)};
    // Codes other than 0 and 1 end up here; a code of 7, for example, gives Other with the message
    // kept.
    default: return {Answer::Kind::Other, std::move(message)};
    }
}

}  // namespace CommunityRequests
