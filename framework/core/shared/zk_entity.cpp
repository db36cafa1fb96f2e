/*
 * Makes the named getter and setter pairs through which a model's fields are read and written as
 * generic values. Each pair refers to the field itself, so a write reaches the model at once, and
 * a pair must not be used after its model is destroyed. Setters convert what they are given and
 * never report a mismatch.
 */
#include "framework/core/shared/zk_entity.h"

#include <cmath>

#include "framework/core/shared/framework_values.h"

namespace {

float coordinateFromValue(const platform::Value& value) {
    if (value.isString()) return zk::coordinateFromText(value.text());
    if (!value.isNumber()) return 0;
    // Narrowing can overflow to infinity, which is stored as 0.
    const float single = static_cast<float>(value.doubleValue());
    return std::isfinite(single) ? single : 0;
}

}  // namespace

// A value that is neither text nor number clears the field, so an earlier text does not survive.
ZKEntity::Property ZKEntity::textProperty(std::string name, std::optional<std::string>& field) {
    return {std::move(name), [&field] { return field ? platform::Value(*field) : platform::Value(); },
            [&field](const platform::Value& value) { field = zk::storedText(value); }};
}

// This field cannot be without a value, so an unsuitable one leaves it empty.
ZKEntity::Property ZKEntity::textProperty(std::string name, std::string& field) {
    return {std::move(name), [&field] { return platform::Value(field); },
            [&field](const platform::Value& value) { field = zk::storedText(value).value_or(""); }};
}

ZKEntity::Property ZKEntity::coordinateProperty(std::string name, float& field) {
    return {std::move(name), [&field] { return platform::Value(static_cast<double>(field)); },
            [&field](const platform::Value& value) { field = coordinateFromValue(value); }};
}

ZKEntity::Property ZKEntity::integerProperty(std::string name, std::uint64_t& field) {
    return {std::move(name), [&field] { return platform::Value(static_cast<unsigned long long>(field)); },
            [&field](const platform::Value& value) { field = static_cast<std::uint64_t>(value.integerValue()); }};
}

ZKEntity::Property ZKEntity::listProperty(std::string name, platform::Value& field) {
    return {std::move(name), [&field] { return field; },
            [&field](const platform::Value& value) { field = value.isArray() ? value : platform::Value::array(); }};
}
