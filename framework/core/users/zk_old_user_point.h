#pragma once

#include <optional>
#include <string>

#include "framework/core/shared/zk_entity.h"

// The older generation's point: five texts, each empty at creation. Its
// dictionary form ("build", "address", "lat", "lon", "type") is what the old
// store keeps (ZKInfSharedObject getObjectData: and dictionaryToEntity:).
class ZKOldUserPoint : public ZKEntity {
public:
    std::optional<std::string> build = std::string();
    std::optional<std::string> address = std::string();
    std::optional<std::string> lat = std::string();
    std::optional<std::string> lon = std::string();
    std::optional<std::string> type = std::string();

    std::vector<Property> declaredProperties() override {
        return {textProperty("build", build), textProperty("address", address), textProperty("lat", lat),
                textProperty("lon", lon), textProperty("type", type)};
    }
};
