#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "platform/value/value.h"

// One status message of the signed-in user: the latest of its kind, as the
// message centre lists them. "NULL", "null", null and a missing key read as
// empty.
class StateModel {
public:
    StateModel() = default;
    static StateModel initWithDataDic(const platform::Value& dict);

    std::string pkid;        // "model.pkid"
    std::string content;     // "model.status_content" (not shown)
    std::string createTime;  // "model.status_create_time", as the server writes it
    std::string typeId;      // "model.status_type_id"
    std::string title;       // "model.status_title": the row's text

    // The kind's icon, "state_icon_<type>.png"; nothing for a type that is
    // no plain file name (the row then shows its grey circle alone).
    std::optional<std::string> imagePath() const;
    // The kind's fixed text; "" for a kind outside the table.
    std::string stateName() const;

    bool operator==(const StateModel&) const = default;
};

// The status servlet's one list, "statusEachTypeOneDataList", for the
// signed-in user: its form, and its reader.
namespace StateRequests {

inline constexpr CityOperation kEachTypeOne{CityServlets::kStatus, "statusEachTypeOneDataList"};

// The kinds that lead somewhere.
inline constexpr std::string_view kNoticesType = "54";
inline constexpr std::string_view kNewsRepliesType = "100";

CityRequest eachTypeOne(std::string_view userId);

// The rows of a successful reply ("item" a list, or one object standing for
// a list of itself; anything else no rows); nothing for no body, a body
// that is no JSON object, or a "result" other than 0.
std::optional<std::vector<StateModel>> readStates(const std::optional<std::string>& body);

}  // namespace StateRequests
