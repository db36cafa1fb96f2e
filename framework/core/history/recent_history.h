#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The rules every recent-history list of the framework follows (the parking
// finder's destinations, the bicycle screens' buildings and places): oldest
// first, at most kRecentHistoryLimit entries, the oldest going when a newer
// one comes. Each list keeps its own stored form; these only decide which
// entries it holds and how a row shows their texts.
namespace zk {

inline constexpr std::size_t kRecentHistoryLimit = 20;

// Drops the oldest entries past the limit (a list stored before there was
// one can hold more).
template <typename Entry>
void keepRecent(std::vector<Entry>& history, std::size_t limit = kRecentHistoryLimit) {
    if (history.size() > limit) history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(limit));
}

// Appends `entry` as the newest, then lets the oldest go past the limit.
template <typename Entry>
void addRecent(std::vector<Entry>& history, Entry entry, std::size_t limit = kRecentHistoryLimit) {
    history.push_back(std::move(entry));
    keepRecent(history, limit);
}

// addRecent unless an entry of the list is the same place (`same(kept,
// entry)`); a known place keeps its position. True when it was added.
template <typename Entry, typename Same>
bool addRecentUnlessKnown(std::vector<Entry>& history, const Entry& entry, Same same,
                          std::size_t limit = kRecentHistoryLimit) {
    if (std::any_of(history.begin(), history.end(), [&](const Entry& kept) { return same(kept, entry); }))
        return false;
    addRecent(history, entry, limit);
    return true;
}

// A history row's text: a null-like text ("", "(null)", "<null>") shows
// empty, as a stored entry may carry the store's "(null)" for a missing text.
std::string historyText(std::string_view text);
// Texts joined without separator, each null-like part shown empty (a row's
// "city, district, address" line).
std::string historyJoined(std::initializer_list<std::string_view> parts);

}  // namespace zk
