/*
 * Builds the request forms of the headline servlet and works out where a record's pictures and
 * body page load from. Each list builder fills a fresh form with a session field, the page values
 * and a type, then pairs it with kList; view pairs its form with kView. No state is kept between
 * calls.
 */
#include "app/news/headline_requests.h"

#include "app/news/hot_news_requests.h"

namespace HeadlineRequests {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

CityRequest headlineList(int pageNo, int pageSize) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.headline_city_code", "")
        .addPage(pageNo, pageSize)
        .add("model.headline_type_id", kHeadlineType)
        .add("model.headline_user_id", "");
    return {kList, std::move(form)};
}

CityRequest marketList(int pageNo, int pageSize) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addPage(pageNo, pageSize)
        .add("model.headline_type_id", kMarketType)
        .add("model.headline_user_id", "");
    return {kList, std::move(form)};
}

CityRequest carouselList() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addPage(0, kCarouselPageSize)
        .add("model.headline_type_id", kMarketType)
        .add("model.headline_user_id", "");
    return {kList, std::move(form)};
}

CityRequest view(const std::string& pkid) {
    CityForm form;
    form.add("model.headline_view_user_id", HotNewsRequests::userIdOrZero())
        .addSessionId(CityServer::kSessionIdField)
        .add("model.pkid", pkid);
    return {kView, std::move(form)};
}

std::optional<std::string> pictureAddress(std::string_view path) {
    if (path.empty()) return std::nullopt;
    // The address goes back in its own spelling. Any other scheme counts as a path and is left to
    // fileAddress.
    if (startsWithNoCase(path, "http://") || startsWithNoCase(path, "https://")) return std::string(path);
    return CityServer::fileAddress(path);
}

std::optional<std::string> bodyPageAddress(const NewsModel& record) {
    // A record without content is still handed to fileAddress, as an empty path.
    return CityServer::fileAddress(record.headline_content.value_or(""));
}

}  // namespace HeadlineRequests
