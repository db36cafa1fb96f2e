#pragma once

#include <optional>
#include <string>

#include "framework/core/shared/zk_entity.h"
#include "platform/value/value.h"

// One commute route as its tab shows it: kilometres with one decimal,
// whole minutes, the average speed in km/h without decimals, the traffic
// lights and the main roads in route order. Kept as its dictionary
// (ZKInfSharedObject getObjectData:) and read back with dictionaryToEntity:.
class ZKOldDoworkObject : public ZKEntity {
public:
    std::optional<std::string> length;
    std::optional<std::string> time = std::string();
    std::optional<std::string> speed = std::string("0");
    std::optional<std::string> redlight = std::string("0");
    platform::Value mainroads = platform::Value::array();

    std::vector<Property> declaredProperties() override {
        return {textProperty("length", length), textProperty("time", time), textProperty("speed", speed),
                textProperty("redlight", redlight), listProperty("mainroads", mainroads)};
    }
};
