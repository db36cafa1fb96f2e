/*
 * Maps models to dictionaries and JSON and back, and passes pictures, bar pieces and distances on
 * to the shared helpers. Reading walks the model's declared properties and normalises each value
 * recursively; writing walks the dictionary and matches its keys to properties through setter
 * names built on both sides. The class keeps no state.
 */
#include "framework/core/shared/zk_inf_shared_object.h"

#include <cctype>

#include "framework/core/shared/navi_bar_pieces.h"

namespace {

// "set" + the key with its first character upper case and the rest lower.
std::string setterForKey(std::string_view key) {
    // The key "TITLE" gives "setTitle", so keys that differ only in case name the same setter.
    std::string name = "set";
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        name += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

// The setter a property declares: "set" + its name with the first letter up.
std::string setterOfProperty(std::string_view property) {
    std::string name = "set" + std::string(property);
    // Only the first letter changes, unlike in setterForKey: a property with a later capital is
    // matched by no key. The size test covers an empty name.
    if (name.size() > 3) name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    return name;
}

}  // namespace

ui::Font ZKInfSharedObject::getCustomFont(float size, int) { return ui::Font::systemFont(size); }

ui::ImagePtr ZKInfSharedObject::getImageFromBundle(int, const std::optional<std::string>& imageName, int type) {
    // The type is checked here because the line below treats every type but 0 as ".jpeg".
    if (zk::isNullText(imageName) || (type != 0 && type != 1)) return nullptr;
    return zk::bundleImage("ZKVimbo.bundle", *imageName + "@2x" + (type == 0 ? ".png" : ".jpeg"));
}

std::shared_ptr<ui::Label> ZKInfSharedObject::createNaviBarStatus() { return zk::naviBarStatus(); }

std::shared_ptr<ui::Label> ZKInfSharedObject::createNaviBarTitle(const std::string& title, const ui::Rect& frame) {
    return zk::naviBarTitle(title, frame);
}

std::shared_ptr<ui::Button> ZKInfSharedObject::createNaviBarBackBtn() { return zk::naviBarBackButton("ZKNavi_back", false); }

platform::Value ZKInfSharedObject::getObjectData(ZKEntity& object) {
    platform::Value data = platform::Value::object();
    for (const auto& property : object.declaredProperties()) data.set(property.name, getObjectInternal(property.get()));
    return data;
}

platform::Value ZKInfSharedObject::getObjectInternal(const platform::Value& value) {
    // Turning a missing value into null gives the property an explicit entry in the dictionary.
    if (value.isAbsent()) return platform::Value::null();
    if (value.isArray()) {
        platform::Value list = platform::Value::array();
        // Recursion reaches values at any depth, so a missing one inside a nested list also
        // becomes null.
        for (const auto& item : value.items()) list.push(getObjectInternal(item));
        return list;
    }
    if (value.isObject()) {
        platform::Value dictionary = platform::Value::object();
        for (const auto& [key, member] : value.members()) dictionary.set(key, getObjectInternal(member));
        return dictionary;
    }
    return value;
}

std::string ZKInfSharedObject::getJSON(ZKEntity& object, bool pretty) { return getObjectData(object).toJSON(pretty); }

void ZKInfSharedObject::dictionaryToEntity(const platform::Value& dictionary, ZKEntity* object) {
    if (!object || !dictionary.isObject()) return;
    // Fetched once for all keys; the setters still write into the object, since they refer to its
    // fields.
    auto properties = object->declaredProperties();
    for (const auto& [key, value] : dictionary.members()) {
        const std::string setter = setterForKey(key);
        // The search does not stop at the first match, so properties "name" and "Name" are both
        // set by the key "name". If two keys give the same setter, the one visited later wins.
        for (auto& property : properties)
            if (setterOfProperty(property.name) == setter) property.set(value);
    }
}

float ZKInfSharedObject::distanceFromPointX(float startLat, float startLon, float endLat, float endLon) {
    return zk::distanceMetres(startLat, startLon, endLat, endLon);
}
