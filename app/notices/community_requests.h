#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/notices/community_model.h"
#include "app/notices/convenient_model.h"
#include "app/notices/notice_model.h"

// The operations of the community servlet "community.cw": one form builder
// per operation (fields in the order the callers build them) and one reader
// per reply shape. The communities screen, house binding, the community
// notices, the convenience phones and the personal hub build their requests
// here. The servlet names the acting user only by the user id sent
// ("model.community_user_id", or "model.user_id" for the notices), as it
// expects.
namespace CommunityRequests {

inline constexpr CityOperation kMyCommunity{CityServlets::kCommunity, "myCommunity"};
inline constexpr CityOperation kAroundMe{CityServlets::kCommunity, "communityAroundMe"};
inline constexpr CityOperation kSearch{CityServlets::kCommunity, "communitySearch"};
inline constexpr CityOperation kSetDefaultHouse{CityServlets::kCommunity, "setDefaultHouse"};
inline constexpr CityOperation kBuildingNo{CityServlets::kCommunity, "buildingNo"};
inline constexpr CityOperation kUnitNo{CityServlets::kCommunity, "unitNo"};
// Its rows carry the owners' phone numbers: the reply stays out of the log.
inline constexpr CityOperation kRoomNo{CityServlets::kCommunity, "roomNo", CityResultTest::NotZeroFails, false};
inline constexpr CityOperation kGetCode{CityServlets::kCommunity, "getcode", CityResultTest::ZeroOrOne};
inline constexpr CityOperation kMyHouseSave{CityServlets::kCommunity, "myHouseSave", CityResultTest::ZeroOrOne};
inline constexpr CityOperation kNoticeList{CityServlets::kCommunity, "noticeList"};
inline constexpr CityOperation kConvenientService{CityServlets::kCommunity, "convenientService"};

inline constexpr int kAroundMePageSize = 20;
inline constexpr int kSearchPageSize = 30;
inline constexpr int kNoticePageSize = 10;
inline constexpr const char* kNoticeTypeId = "1";
// What a failure says when the reply gives no message.
inline constexpr const char* kFailedText = "获取失败";

// The signed-in user's id as stored ("" when there is none).
std::string userId();

// "myCommunity": all of the user's houses, or only the default one.
CityRequest myCommunity(bool defaultOnly);
// "communityAroundMe": page 1 of 20 around the position (degrees, "%f").
// The coordinates go out as log secrets: positions are logged at debug
// level only.
CityRequest aroundMe(double latitude, double longitude);
// "communitySearch": page 1 of 30 whose names hold the text ("" for none).
CityRequest search(std::string_view name);
// "setDefaultHouse" for the house binding's key.
CityRequest setDefaultHouse(std::string_view pkid);

// What the building, unit and room picker lists.
enum class Choice { Building = 1, Unit = 2, Room = 3 };
// "buildingNo", "unitNo" or "roomNo" for the record's community (and its
// building, and its unit).
CityRequest choices(Choice choice, const CommunityModel& house);
// "getcode": an application code for the record's house to its owner.
CityRequest getCode(const CommunityModel& house);
// "myHouseSave" with the code the user typed (a log secret).
CityRequest myHouseSave(const CommunityModel& house, std::string_view code);

// "noticeList": a page of the community's notices of type "1".
CityRequest noticeList(std::string_view communityId, int pageNo, int pageSize);
// "convenientService": the community's service phones (no paging fields).
CityRequest convenientService(std::string_view communityId);

// --- Replies. The list readers answer nothing for no reply, a body that is
// no JSON object, or a "result" other than 0 (a missing or empty one counts
// as 1). "item" is a list of objects, or one object standing for a list of
// itself; anything else gives no records. ---

// Community lists: the user's houses, nearby communities, search results.
std::optional<std::vector<CommunityModel>> readCommunities(const std::optional<std::string>& body);
// Building, unit and room lists.
std::optional<std::vector<CommunityModel>> readChoices(const std::optional<std::string>& body);

struct NoticePage {
    std::vector<NoticeModel> notices;
    long long totalPage = 0;  // "totalPage"; 0 when missing or no number
};
std::optional<NoticePage> readNoticePage(const std::optional<std::string>& body);

struct ServicePage {
    std::vector<ConvenientModel> services;
    long long totalPage = 0;
};
std::optional<ServicePage> readServicePage(const std::optional<std::string>& body);

// The answer of an operation that only says yes or no ("setDefaultHouse",
// "getcode", "myHouseSave").
struct Answer {
    enum class Kind {
        NoReply,    // nothing came back
        Succeeded,  // "result" 0
        Refused,    // "result" 1 (also missing, empty, not a number, no JSON)
        Other,      // any other "result"
    };
    Kind kind = Kind::NoReply;
    // The reply's "message", or kFailedText when it has none.
    std::string message;
};
Answer readAnswer(const std::optional<std::string>& body);

}  // namespace CommunityRequests
