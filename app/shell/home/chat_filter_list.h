#pragma once

#include <string>
#include <vector>

// The chat filter list "chatFilter.plist" in the documents folder: a
// property-list array of messaging accounts whose conversations the message
// home leaves out. It only grows.
namespace ChatFilterList {

inline constexpr const char* kFileName = "chatFilter.plist";

std::string path();
// The accounts; none when the file is missing or unreadable.
std::vector<std::string> accounts();
// saveCurrentUser: adds the account once (an empty one does nothing). An
// unreadable file starts again as an empty list. Written atomically.
void save(const std::string& account);

}  // namespace ChatFilterList
