/*
 * Turns the status reply into rows and derives from a row's type id what stands for its kind.
 * readStates parses the body, stops unless the reply succeeded, and sends each row through
 * initWithDataDic; imagePath and stateName then need typeId alone.
 */
#include "app/notices/message_centre/state_model.h"

#include <array>
#include <utility>

#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"
#include "app/common/plain_file_name.h"

namespace {

// Keys are compared as whole text, so "054" does not find "54".
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kStateNames{{
    {"1", "您有新的社保消息！"},
    {"2", "您有新的公积金消息！"},
    {"3", "您的水费不足，请及时缴费."},
    {"4", "您的电费不足，请及时缴费。"},
    {"5", "您的燃气费不足，请及时缴费。"},
    {"6", "您需要缴有线电视的费用了。"},
    {"7", "您已经成功挂号。"},
    {"8", "您的就诊报告已经出来了，请及时查看。"},
    {"54", "您有新的通知消息"},
    {"100", "您的爆料有新回复。"},
}};

}  // namespace

StateModel StateModel::initWithDataDic(const platform::Value& dict) {
    StateModel model;
    model.pkid = modelText(dict, "model.pkid");
    model.content = modelText(dict, "model.status_content");
    model.createTime = modelText(dict, "model.status_create_time");
    model.typeId = modelText(dict, "model.status_type_id");
    model.title = modelText(dict, "model.status_title");
    return model;
}

std::optional<std::string> StateModel::imagePath() const {
    // The type names a resource: only a plain name may.
    if (!isPlainFileName(typeId)) return std::nullopt;
    // Type "54" gives "state_icon_54.png".
    return "state_icon_" + typeId + ".png";
}

std::string StateModel::stateName() const {
    for (const auto& [type, name] : kStateNames)
        if (type == typeId) return std::string(name);
    return {};
}

namespace StateRequests {

// A successful reply without rows gives an empty vector, not nullopt, so a caller can tell "no
// messages" from a failed request.
std::optional<std::vector<StateModel>> readStates(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(kEachTypeOne.test)) return std::nullopt;
    std::vector<StateModel> rows;
    for (const auto& row : reply.rows(CityItemReading::ItemObject)) rows.push_back(StateModel::initWithDataDic(row));
    return rows;
}

}  // namespace StateRequests
