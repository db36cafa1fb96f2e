/*
 * Finds the resource folder, reads Info.json from it once at construction, and answers lookups of
 * info values, resource paths and localised texts. main() builds its bundle on first use from
 * locateResources(), so the environment has to be set before that. Names given for files and
 * tables pass isSafeRelativeName() before they become part of a path. The root and info values do
 * not change after construction; the table cache does, and has its own mutex.
 */
#include "platform/bundle/bundle.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/bundle/localization.h"
#include "platform/store/atomic_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string executableFolder() {
    char buffer[PATH_MAX];
    // readlink() writes no terminating zero, so the text is built from the returned length. On
    // failure the folder is empty and locateResources() skips its search.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return fs::path(std::string(buffer, static_cast<size_t>(n))).parent_path().string();
}

bool isResourceFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "Info.json", ec);
}

// Relative names only, without "." or ".." steps, so a lookup cannot reach
// outside the resource folder.
bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // The bound includes the end so that an empty last part is still visited. For "a//b" the
    // second part is empty at position 2 of 4 and is refused here; for "a/" the empty part lies at
    // the end, passes the loop and is refused by the last line.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "." || part == "..") return false;
        if (part.empty() && end != name.size()) return false;  // "a//b"
        start = end + 1;
    }
    return name.back() != '/';
}

}  // namespace

const Bundle& Bundle::main() {
    static const Bundle bundle(locateResources());
    return bundle;
}

Bundle::Bundle(std::string resourceRoot) : root_(std::move(resourceRoot)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    if (auto text = readFile(root_ + "/Info.json")) {
        if (auto info = Value::parseJSON(*text); info && info->isObject()) info_ = std::move(*info);
    }
    if (!info_.isObject()) info_ = Value::object();
}

Bundle::~Bundle() = default;

std::string Bundle::locateResources() {
    if (const char* env = std::getenv("VIMBO_RESOURCES"); env && *env) return env;
    std::string exe = executableFolder();
    if (!exe.empty()) {
        // Goes from the executable's folder towards the root, so the nearest match wins. The root
        // is its own parent, so without the break the loop would not end.
        for (fs::path folder = exe;; folder = folder.parent_path()) {
            if (isResourceFolder(folder / "resources")) return (folder / "resources").string();
            if (folder == folder.root_path() || folder.empty()) break;
        }
    }
    return VIMBO_RESOURCE_DIR;
}

const Value& Bundle::infoValue(std::string_view key) const { return info_[key]; }

std::string Bundle::bundleIdentifier() const {
    return info_["CFBundleIdentifier"].asString().value_or("");
}

std::optional<std::string> Bundle::pathForResource(std::string_view name,
                                                   std::string_view ext) const {
    std::string file(name);
    if (!ext.empty()) {
        // Both "png" and ".png" work as the extension.
        if (ext.front() != '.') file += '.';
        file += ext;
    }
    if (!isSafeRelativeName(file)) return std::nullopt;
    std::error_code ec;
    // The root comes first, so a file there hides one of the same name in the localisation folder.
    for (const std::string& folder : {root_, root_ + "/" + localization() + ".lproj"}) {
        std::string path = folder + "/" + file;
        if (fs::exists(path, ec)) return path;
    }
    return std::nullopt;
}

std::string Bundle::localization() const {
    auto region = info_["CFBundleDevelopmentRegion"].asString();
    // The region becomes a single folder name, so a value containing a slash falls back to the
    // default too.
    if (region && !region->empty() && isSafeRelativeName(*region) &&
        region->find('/') == std::string::npos) {
        return *region;
    }
    return "zh-Hans";
}

std::string Bundle::localizedString(std::string_view key, std::string_view table) const {
    std::shared_ptr<const LocalizedStrings> strings;
    {
        std::lock_guard lock(tablesMutex_);
        auto it = tables_.find(table);
        if (it == tables_.end()) {
            std::shared_ptr<const LocalizedStrings> loaded;
            if (isSafeRelativeName(table)) {
                loaded = std::make_shared<const LocalizedStrings>(LocalizedStrings::load(
                    root_ + "/" + localization() + ".lproj/" + std::string(table) + ".json"));
            } else {
                loaded = std::make_shared<const LocalizedStrings>();
            }
            // Empty tables are cached as well, so a missing file is tried only once per bundle.
            // The shared pointer taken below lets the lookup run after the lock is released.
            it = tables_.emplace(std::string(table), std::move(loaded)).first;
        }
        strings = it->second;
    }
    if (auto text = strings->lookup(key)) return *text;
    return std::string(key);
}

}  // namespace platform
