/*
 * Reads headline replies into pages and records, and a web page's measured height into a usable
 * number. Both reply readers go through succeeded(), so a missing body or a failed result gives
 * nullopt rather than an empty value.
 */
#include "app/news/headline_replies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/account/city_server_reply.h"

namespace HeadlineRequests {

namespace {

std::optional<CityServerReply> succeeded(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    return reply;
}

}  // namespace

std::optional<Page> readPage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    const platform::Value& item = reply->root()["item"];
    // An item that is a plain string or number rejects the whole reply; an absent or null one is
    // accepted.
    if (!item.isAbsent() && !item.isNull() && !item.isArray() && !item.isObject()) return std::nullopt;
    Page page;
    page.totalPage = reply->totalPage();
    for (const auto& row : reply->rows(CityItemReading::WholeReply)) page.records.push_back(NewsModel::initWithDataDict(row));
    return page;
}

std::optional<NewsModel> readRecord(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return NewsModel::initWithDataDict(reply->root());
}

std::optional<float> pageHeight(const std::string& scriptAnswer, float limit) {
    if (scriptAnswer.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(scriptAnswer.c_str(), &end);
    // The whole text must be a number: "820px" is refused, as are "nan", "-5" and an overflowing
    // "1e999".
    if (end != scriptAnswer.c_str() + scriptAnswer.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    // With a limit of 500, "820.5" gives 500 and "320" stays 320; a negative limit counts as 0.
    return static_cast<float>(std::min<double>(value, std::max(0.f, limit)));
}

}  // namespace HeadlineRequests
