/*
 * Keeps the older path's current car in the user defaults and runs the blocking query for a
 * plate's violations. The car travels to and from the store as a dictionary through
 * ZKInfSharedObject. A query builds one form-encoded text, sends it and hands the reply to
 * readOldViolationList; the exits before that return an empty value.
 */
#include "framework/violations/older/zk_old_violation_records.h"

#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/violations/plate_text.h"
#include "framework/violations/violation_replies.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"

void ZKOldIllegalInfoObject::setCarObj(ZKOldCarObject& car) {
    platform::UserDefaults::standard().setObject(kKey, ZKInfSharedObject::getObjectData(car));
}

ZKOldCarObject ZKOldIllegalInfoObject::getCarObj() {
    ZKOldCarObject car;
    ZKInfSharedObject::dictionaryToEntity(platform::UserDefaults::standard().object(kKey), &car);
    return car;
}

platform::Value ZKOldIllegalServerObject::getIllegalInfo(const std::optional<std::string>& plate,
                                                         const std::optional<std::string>& plateType,
                                                         const std::optional<std::string>& engine,
                                                         const std::optional<std::string>& cjh) {
    // Plate and plate type are required, and without either no request is sent; engine and cjh may
    // be missing.
    if (zk::isNullText(plate) || zk::isNullText(plateType)) return {};
    zk::plate::keepNumbersOutOfLog();
    const std::string sent = zk::plate::normalised(*plate);
    const auto number = [](const std::optional<std::string>& text) {
        // A missing number still sends its key with nothing after it, as in "&engineno=&classno=".
        return zk::isNullText(text) ? std::string() : platform::escapeFormValue(zk::plate::normalised(*text));
    };
    const std::string query = "hphm=" + platform::escapeFormValue(sent) + "&hpzl=" +
                              platform::escapeFormValue(*plateType) + "&engineno=" + number(engine) +
                              "&classno=" + number(cjh);
    const platform::Value result = ZKOldSharedLibInterface::requestFromServers(
        zk::settings::apiContextBase(), "/wz/query", ZKOldUserInfoObject::getUserAccountType(), query);
    // Compared as text, so anything but six zeros gives the caller the same empty value as a
    // missing plate.
    if (result["errCode"].stringValue() != "000000") return {};
    return zk::violations::readOldViolationList(result["outInfo"], sent);
}
