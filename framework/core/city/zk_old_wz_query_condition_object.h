#pragma once

#include <string>
#include <vector>

#include "framework/core/shared/zk_entity.h"

// The older generation's violation-query conditions of one city, all texts.
// Its property names double as the keys of the stored dictionary (the older
// city store) that the older car form reads back with dictionaryToEntity.
class ZKOldWZQueryConditionObject : public ZKEntity {
public:
    std::string abbr = "未知";
    std::string name = "未知";
    std::string code = "未知";
    std::string needengine = "0";  // "1": the engine number is required
    std::string engineno = "0";    // trailing engine characters required, "0" all
    std::string needcjh = "0";     // "1": the frame number is required
    std::string cjhno = "0";       // trailing frame characters required, "0" all

    std::vector<Property> declaredProperties() override {
        return {textProperty("abbr", abbr),         textProperty("name", name),
                textProperty("code", code),         textProperty("needengine", needengine),
                textProperty("engineno", engineno), textProperty("needcjh", needcjh),
                textProperty("cjhno", cjhno)};
    }
};
