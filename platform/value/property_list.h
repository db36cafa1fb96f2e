#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace platform {

// XML property lists (the platform's "plist" files): <array>, <dict> with
// <key>s, <string>, <integer>, <real>, <true/>, <false/>, <data> (Base64)
// and <date>, read into a Value and written back. Reading gives nothing for
// a text that is not a well-formed property list.
std::optional<Value> parsePropertyList(std::string_view xml);
std::string propertyListXML(const Value& value);

// A file: read, and written atomically (the whole list or nothing).
std::optional<Value> readPropertyListFile(const std::string& path);
bool writePropertyListFile(const std::string& path, const Value& value);

}  // namespace platform
