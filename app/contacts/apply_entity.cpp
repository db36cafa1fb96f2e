// The archived form of ApplyEntity (invitation_manager.h): what the stored
// list of pending applications holds.
#include "app/contacts/invitation_manager.h"

namespace {

// Both strings are part of the stored data: after a change here, fromValue would turn down entries
// archived before it.
constexpr const char* kClassKey = "$class";
constexpr const char* kClassName = "ApplyEntity";

using TextField = std::optional<std::string> ApplyEntity::*;
// One table drives writing and reading, so a text field added here is covered in both directions.
// style is a number and is handled apart.
constexpr std::pair<const char*, TextField> kTextFields[] = {
    {"applicantUsername", &ApplyEntity::applicantUsername},
    {"applicantNick", &ApplyEntity::applicantNick},
    {"reason", &ApplyEntity::reason},
    {"receiverUsername", &ApplyEntity::receiverUsername},
    {"receiverNick", &ApplyEntity::receiverNick},
    {"groupId", &ApplyEntity::groupId},
    {"groupSubject", &ApplyEntity::groupSubject},
};

}  // namespace

platform::Value ApplyEntity::toValue() const {
    platform::Value value = platform::Value::object({{kClassKey, kClassName}});
    // An absent field writes no key, so it comes back absent and not as empty text.
    for (const auto& [key, field] : kTextFields)
        if (this->*field) value.set(key, *(this->*field));
    if (style) value.set("style", *style);
    return value;
}

std::optional<ApplyEntity> ApplyEntity::fromValue(const platform::Value& value) {
    // A value that is no object, or whose class mark is missing or different, gives nothing.
    if (!value.isObject() || value[kClassKey].asString() != std::optional<std::string>(kClassName))
        return std::nullopt;
    ApplyEntity entity;
    // A key that is missing or of another type leaves its field at the default; it does not reject
    // the entry.
    for (const auto& [key, field] : kTextFields)
        if (value[key].isString()) entity.*field = value[key].text();
    if (value["style"].isNumber()) entity.style = value["style"].integerValue();
    return entity;
}
