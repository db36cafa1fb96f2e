/*
 * Builds the requests of the community servlet without sending them: each function fills a
 * CityForm and returns it paired with the matching operation constant. Most builders start from
 * sessionForm, which puts the session id first; getCode and myHouseSave start from an empty form
 * because their session id sits further in. The user id is read again for every request, so a form
 * carries whoever is signed in when it is built. Nothing is kept between calls.
 */
#include "app/notices/community_requests.h"

#include <cstdio>

#include "app/common/user_utils.h"

namespace CommunityRequests {

namespace {

// A builder that needs the session id in another place must start from a bare CityForm instead.
CityForm sessionForm() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField);
    return form;
}

// "%f" gives six decimals, so 39.9 becomes "39.900000". The longest text for a position in
// degrees, such as "-180.000000", fits the buffer easily.
std::string degrees(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

std::string userId() { return UserUtils::userInfo().userid.value_or(""); }

// The flag is sent as text in both cases: "1" for the default house only, "0" for all houses.
CityRequest myCommunity(bool defaultOnly) {
    CityForm form = sessionForm();
    form.add("model.community_default", defaultOnly ? "1" : "0").add("model.community_user_id", userId());
    return {kMyCommunity, std::move(form)};
}

CityRequest aroundMe(double latitude, double longitude) {
    CityForm form = sessionForm();
    // The page number is fixed at 1, so a caller cannot reach a second page through this builder.
    form.addPage(1, kAroundMePageSize)
        .add("model.community_user_id", userId())
        .addSecret("model.community_lat", degrees(latitude))
        .addSecret("model.community_lng", degrees(longitude));
    return {kAroundMe, std::move(form)};
}

CityRequest search(std::string_view name) {
    CityForm form = sessionForm();
    form.addPage(1, kSearchPageSize).add("model.community_user_id", userId()).add("model.community_name", name);
    return {kSearch, std::move(form)};
}

CityRequest setDefaultHouse(std::string_view pkid) {
    CityForm form = sessionForm();
    form.add("model.pkid", pkid).add("model.community_user_id", userId());
    return {kSetDefaultHouse, std::move(form)};
}

CityRequest choices(Choice choice, const CommunityModel& house) {
    CityForm form = sessionForm();
    form.add("model.community_id", house.community_id).add("model.community_user_id", userId());
    // Each level needs the choices above it: Building sends neither number, Unit sends the
    // building number, Room sends the building and the unit. The operation picked below must
    // follow the same split.
    if (choice != Choice::Building) form.add("model.community_building_no", house.community_building_no);
    if (choice == Choice::Room) form.add("model.community_unit_no", house.community_unit_no);
    const CityOperation& operation = choice == Choice::Building ? kBuildingNo : choice == Choice::Unit ? kUnitNo : kRoomNo;
    return {operation, std::move(form)};
}

CityRequest getCode(const CommunityModel& house) {
    CityForm form;
    form.add("model.community_house_id", house.community_house_id)
        .addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.community_id", house.community_id)
        .add("model.community_user_id", userId())
        .add("model.community_name", house.community_name)
        .add("model.community_building_no", house.community_building_no)
        .add("model.community_unit_no", house.community_unit_no)
        .add("model.community_room_no", house.community_room_no);
    return {kGetCode, std::move(form)};
}

CityRequest myHouseSave(const CommunityModel& house, std::string_view code) {
    CityForm form;
    form.add("model.community_id", house.community_id)
        .add("model.community_name", house.community_name)
        .add("model.community_house_id", house.community_house_id)
        .add("model.community_building_no", house.community_building_no)
        .add("model.community_unit_no", house.community_unit_no)
        .add("model.community_room_no", house.community_room_no)
        .add("model.community_user_id", userId())
        .addSessionId(CityServer::kSessionIdCapitalField)
        .addSecret("model.code", code);
    return {kMyHouseSave, std::move(form)};
}

// The page number and size go out as given; no range is checked here.
CityRequest noticeList(std::string_view communityId, int pageNo, int pageSize) {
    CityForm form = sessionForm();
    form.add("model.community_id", communityId)
        .add("model.notice_type_id", kNoticeTypeId)
        .addPage(pageNo, pageSize)
        .add("model.user_id", userId());
    return {kNoticeList, std::move(form)};
}

CityRequest convenientService(std::string_view communityId) {
    CityForm form = sessionForm();
    form.add("model.community_id", communityId).add("model.community_user_id", userId());
    return {kConvenientService, std::move(form)};
}

}  // namespace CommunityRequests
