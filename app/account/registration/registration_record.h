#pragma once

#include <string>

#include "app/account/city_account_operations.h"

struct RigsterModel;

// What "saveuser" sends for the record: its password, number and country,
// with `avatarPath` ("NULL" and "null", the upload's word for none, count as
// no avatar).
CityAccount::Registration registrationFrom(const RigsterModel& model, std::string avatarPath);
