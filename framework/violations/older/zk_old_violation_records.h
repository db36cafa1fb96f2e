#pragma once

#include <string>
#include <vector>

#include "framework/core/city/zk_old_wz_query_condition_object.h"
#include "framework/core/shared/zk_entity.h"
#include "platform/value/value.h"

// The older violation path's records: texts filled from dictionaries whose
// keys are the property names (dictionaryToEntity / getObjectData).

class ZKOldCarObject : public ZKEntity {
public:
    std::string province = "浙";
    std::string cityword = "A";
    std::string plate = "12345";
    std::string cjh;
    std::string engine;

    std::string fullPlate() const { return province + cityword + plate; }
    std::vector<Property> declaredProperties() override {
        return {textProperty("province", province), textProperty("cityword", cityword), textProperty("plate", plate),
                textProperty("cjh", cjh), textProperty("engine", engine)};
    }
};

class ZKOldIllegalCarAttrObject : public ZKEntity {
public:
    std::string plate;
    std::string citycode;
    platform::Value illegallist = platform::Value::array();  // violation dictionaries
    std::string totalmoney = "0";
    std::string totalgrade = "0";

    std::vector<Property> declaredProperties() override {
        return {textProperty("plate", plate), textProperty("citycode", citycode),
                {"illegallist", [this] { return illegallist; },
                 [this](const platform::Value& value) {
                     illegallist = value.isArray() ? value : platform::Value::array();
                 }},
                textProperty("totalmoney", totalmoney), textProperty("totalgrade", totalgrade)};
    }
};

class ZKOldIllegalAttrObject : public ZKEntity {
public:
    std::string plate, date, time, address, illegalinfo;
    std::string illegalcode = "0";
    std::string money = "0";
    std::string grade = "0";
    std::string state = "0";

    std::vector<Property> declaredProperties() override {
        return {textProperty("plate", plate),         textProperty("date", date),
                textProperty("time", time),           textProperty("address", address),
                textProperty("illegalinfo", illegalinfo), textProperty("illegalcode", illegalcode),
                textProperty("money", money),         textProperty("grade", grade),
                textProperty("state", state)};
    }
};

// The older path's current car ("carobjectinfo").
class ZKOldIllegalInfoObject {
public:
    ZKOldIllegalInfoObject() = delete;
    static constexpr const char* kKey = "carobjectinfo";
    static void setCarObj(ZKOldCarObject& car);
    // The default car 浙A12345 overwritten by what is stored.
    static ZKOldCarObject getCarObj();
};

// The older query of one plate's violations on the older layer, blocking
// its thread (up to 15 s). Nothing unless the server answered exactly this
// plate; see zk::violations::readOldViolationList for the dictionary.
class ZKOldIllegalServerObject {
public:
    ZKOldIllegalServerObject() = delete;
    static platform::Value getIllegalInfo(const std::optional<std::string>& plate,
                                          const std::optional<std::string>& plateType,
                                          const std::optional<std::string>& engine,
                                          const std::optional<std::string>& cjh);
};
