/*
 * Reduces a reply value to text; the keyed overload looks up the key and delegates.
 */
#include "app/common/model_text.h"

std::string modelText(const platform::Value& value) {
    if (value.isString()) {
        const std::string& text = value.text();
        // Only these exact spellings count: "Null" is kept.
        if (text == "NULL" || text == "null") return {};
        return text;
    }
    if (value.isNumber()) return value.description();
    return {};
}

std::string modelText(const platform::Value& dict, std::string_view key) { return modelText(dict[key]); }
