#pragma once

#include <string>
#include <vector>

#include "framework/core/shared/zk_entity.h"

// One planned route as the route planner keeps it: whole metres and whole
// seconds, as decimal texts.
class ZKOldNaviRouteResultObject : public ZKEntity {
public:
    std::string routlength;
    std::string routtime;

    std::vector<Property> declaredProperties() override {
        return {textProperty("routlength", routlength), textProperty("routtime", routtime)};
    }
};
