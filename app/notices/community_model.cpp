/*
 * Turns one row of a server reply into a CommunityModel, with one reader for community lists and
 * one for choice lists. Both return an empty record when the value is not an object, so a bad row
 * gives a blank record and not an error.
 */
#include "app/notices/community_model.h"

#include "app/common/model_text.h"

CommunityModel CommunityModel::initWithDataDict(const platform::Value& dict) {
    CommunityModel m;
    if (!dict.isObject()) return m;
    m.pkid = modelText(dict, "model.pkid");
    m.community_address = modelText(dict, "model.community_address");
    m.community_building_no = modelText(dict, "model.community_building_no");
    m.community_default = modelText(dict, "model.community_default");
    m.community_distance = modelText(dict, "model.community_distance");
    m.community_house_id = modelText(dict, "model.community_house_id");
    m.community_id = modelText(dict, "model.community_id");
    m.community_lat = modelText(dict, "model.community_lat");
    m.community_lng = modelText(dict, "model.community_lng");
    m.community_name = modelText(dict, "model.community_name");
    m.community_room_no = modelText(dict, "model.community_room_no");
    m.community_unit_no = modelText(dict, "model.community_unit_no");
    return m;
}

// The names and ids of the community stay empty here, which is why the picker copies single fields
// into its record and does not replace it whole.
CommunityModel CommunityModel::initWithSelectDataDict(const platform::Value& dict) {
    CommunityModel m;
    if (!dict.isObject()) return m;
    m.community_building_no = modelText(dict, "model.community_building_no");
    m.community_room_no = modelText(dict, "model.community_room_no");
    m.community_unit_no = modelText(dict, "model.community_unit_no");
    m.community_house_id = modelText(dict, "model.community_house_id");
    m.phone = modelText(dict, "model.phone");
    return m;
}
