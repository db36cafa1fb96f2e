// The readers of the notice operations' replies, apart from the form
// builders so that the fuzz build compiles them alone.
#include <algorithm>

#include "app/account/city_server_reply.h"
#include "app/notices/notifications/notification_requests.h"

namespace NotificationRequests {

std::optional<Page> readPage(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    Page page;
    page.totalPage = std::max(0LL, reply.totalPage());
    for (const auto& row : reply.rows(CityItemReading::ItemObject))
        page.notices.push_back(NotificationModel::initWithDataDict(row));
    return page;
}

Answer readAnswer(const std::optional<std::string>& body) {
    if (!body) return {};
    const auto reply = CityServerReply::parse(*body);
    return {reply.succeeded(CityResultTest::NotZeroFails) ? Answer::Kind::Succeeded : Answer::Kind::Failed,
            reply.message()};
}

}  // namespace NotificationRequests
