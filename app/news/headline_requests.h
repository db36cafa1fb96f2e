#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/news/headline_replies.h"
#include "app/news/news_model.h"

// The operations of the headline servlet "headline.cw", one form builder per
// caller (fields in the order each caller builds them), one reader per reply
// shape, and the addresses of a record's pictures and body page. The
// headline list, the market list, the home page's carousel and the detail
// all go through here.
namespace HeadlineRequests {

inline constexpr CityOperation kList{CityServlets::kHeadline, "headlineList"};
inline constexpr CityOperation kView{CityServlets::kHeadline, "headlineView"};

inline constexpr int kPageSize = 10;
inline constexpr int kCarouselPageSize = 4;
inline constexpr const char* kHeadlineType = "3";  // the headline list
inline constexpr const char* kMarketType = "2";    // the market list and the carousel

// "headlineList" for the headline list: type "3", empty city code and user.
CityRequest headlineList(int pageNo, int pageSize = kPageSize);
// "headlineList" for the market list: type "2", no city code.
CityRequest marketList(int pageNo, int pageSize = kPageSize);
// "headlineList" for the home page's carousel: page "0" of four, type "2".
CityRequest carouselList();
// "headlineView": the signed-in user's id ("0" for none) and the record.
CityRequest view(const std::string& pkid);

// Where a picture of a record loads from: a full http(s) address as it is,
// any other path joined onto the city server's base (origin-checked, see
// CityServer::fileAddress); nothing for an empty path.
std::optional<std::string> pictureAddress(std::string_view path);

// The body page of a record: the base followed directly by
// "headline_content" (CityServer::fileAddress).
std::optional<std::string> bodyPageAddress(const NewsModel& record);

}  // namespace HeadlineRequests
