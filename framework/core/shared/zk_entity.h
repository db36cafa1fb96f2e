#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"

// A framework model whose properties ZKInfSharedObject maps to and from
// dictionaries (getObjectData:, dictionaryToEntity:entity:). Each model lists
// the properties its own class declares, in order; a base class's are not
// part of the list, as the mapping has always read only the class itself.
class ZKEntity {
public:
    struct Property {
        std::string name;
        // The value as getObjectData: reads it (absent for no value).
        std::function<platform::Value()> get;
        // Takes a dictionary's value, converted to the property's kind.
        std::function<void(const platform::Value&)> set;
    };

    virtual ~ZKEntity() = default;
    virtual std::vector<Property> declaredProperties() = 0;

protected:
    // The kinds the framework's models hold, converted as the stores read
    // them: a text (a number's decimal text; none for anything else), a
    // coordinate (the text's or number's leading number, else 0), an integer.
    static Property textProperty(std::string name, std::optional<std::string>& field);
    static Property textProperty(std::string name, std::string& field);
    static Property coordinateProperty(std::string name, float& field);
    static Property integerProperty(std::string name, std::uint64_t& field);
    // A list of records: an array is kept as it is, anything else empties it.
    static Property listProperty(std::string name, platform::Value& field);
};
