/*
 * Flattens a registration record into a Registration by position, so the values must keep that
 * type's member order.
 */
#include "app/account/registration/registration_record.h"

#include "app/account/phone/rigster_model.h"

CityAccount::Registration registrationFrom(const RigsterModel& model, std::string avatarPath) {
    if (avatarPath == "NULL" || avatarPath == "null") avatarPath.clear();
    return {model.password, model.phone, model.areaCode, model.countryName, std::move(avatarPath)};
}
