#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace platform {

class LocalizedStrings;

// The application's bundle: its info values (Info.json) and the resource
// folder that ships with the program. Safe from any thread.
class Bundle {
public:
    // The bundle of the running program, rooted at locateResources().
    static const Bundle& main();

    // A bundle rooted at an explicit resource folder.
    explicit Bundle(std::string resourceRoot);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The resource folder: the environment variable VIMBO_RESOURCES when set;
    // else a "resources" folder holding Info.json beside the executable or in
    // one of its parent folders; else the folder the build was made from.
    static std::string locateResources();

    const std::string& resourcePath() const { return root_; }

    // Info.json as an object (empty when the file is missing or malformed).
    const Value& infoDictionary() const { return info_; }
    // One info value ("CFBundleIdentifier", "CFBundleShortVersionString", …);
    // absent when missing.
    const Value& infoValue(std::string_view key) const;
    // CFBundleIdentifier, or "" when missing.
    std::string bundleIdentifier() const;

    // The path of an existing resource, or nullopt. `name` may carry the
    // extension itself ("logo.png" with `ext` empty) and may name a file in a
    // subfolder or a nested bundle ("ZKVimbo.bundle/close"). A resource not at
    // the root is looked up in the localisation folder as well. Names that
    // leave the resource folder (absolute, "..") are refused.
    std::optional<std::string> pathForResource(std::string_view name,
                                               std::string_view ext = {}) const;

    // The localisation the bundle uses: CFBundleDevelopmentRegion, else
    // "zh-Hans". Tables live in "<localisation>.lproj/<table>.json".
    std::string localization() const;

    // The text for `key` in a table; the key itself when the table has no
    // text for it (or there is no such table).
    std::string localizedString(std::string_view key, std::string_view table = "Localizable") const;

private:
    std::string root_;
    Value info_;
    mutable std::mutex tablesMutex_;
    mutable std::map<std::string, std::shared_ptr<const LocalizedStrings>, std::less<>> tables_;
};

}  // namespace platform
