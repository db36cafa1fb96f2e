// The readers of the notice detail's replies.
#include "app/account/city_server_reply.h"
#include "app/notices/notice_detail/notice_detail_requests.h"

namespace NoticeDetailRequests {

namespace {

std::optional<CityServerReply> succeeded(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    return reply;
}

}  // namespace

std::optional<std::optional<NotificationModel>> readDetail(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    const auto rows = reply->rows(CityItemReading::ItemObject);
    if (rows.empty()) return std::optional<NotificationModel>();
    return std::optional<NotificationModel>(NotificationModel::initWithDataDict(rows.front()));
}

std::optional<ReplyPage> readReplyPage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    ReplyPage page;
    for (const auto& row : reply->rows(CityItemReading::ItemObject)) page.replies.push_back(CommentModel::initWithDataDict(row));
    page.totalPage = std::max(0LL, reply->totalPage());
    return page;
}

std::optional<std::vector<NotificationUser>> readReceivers(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    std::vector<NotificationUser> users;
    for (const auto& row : reply->rows(CityItemReading::ItemObject)) users.push_back(NotificationUser::initWithDataDict(row));
    return users;
}

std::optional<bool> readSaved(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    return CityServerReply::parse(*body).succeeded(kReplySave.test);
}

}  // namespace NoticeDetailRequests
