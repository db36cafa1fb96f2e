#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One localisation table: a JSON object from key to text. Members that are
// not texts are ignored.
class LocalizedStrings {
public:
    LocalizedStrings() = default;
    // The table in `path`; an empty table (and false from loaded()) when the
    // file is missing or not a JSON object.
    static LocalizedStrings load(const std::string& path);

    bool loaded() const { return loaded_; }
    std::optional<std::string> lookup(std::string_view key) const;
    size_t size() const { return texts_.size(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
    bool loaded_ = false;
};

// The main bundle's text for `key` in its Localizable table, or the key
// itself when there is none.
std::string localizedString(std::string_view key);

}  // namespace platform
