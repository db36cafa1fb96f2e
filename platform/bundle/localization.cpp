/*
 * Loads one localisation table from a JSON file and looks texts up in it, with a shortcut for the
 * main bundle.
 */
#include "platform/bundle/localization.h"

#include "platform/bundle/bundle.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace platform {

LocalizedStrings LocalizedStrings::load(const std::string& path) {
    LocalizedStrings table;
    auto text = readFile(path);
    if (!text) return table;
    auto json = Value::parseJSON(*text);
    if (!json || !json->isObject()) return table;
    for (const auto& [key, value] : json->members()) {
        if (auto s = value.asString()) table.texts_.emplace(key, *s);
    }
    // Reached only once the file has parsed as an object, so loaded() tells an empty table from a
    // missing or malformed one.
    table.loaded_ = true;
    return table;
}

std::optional<std::string> LocalizedStrings::lookup(std::string_view key) const {
    auto it = texts_.find(key);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

std::string localizedString(std::string_view key) {
    return Bundle::main().localizedString(key);
}

}  // namespace platform
