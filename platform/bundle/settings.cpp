/*
 * Answers setting lookups from three layers: overrides held in memory, the sandbox home's file and
 * the shipped file. The two files are merged into one table on the first lookup that no override
 * answers, and merged again after reload() or a change of sandbox generation. Public methods that
 * touch the layers hold the mutex, which ensureLoaded() relies on.
 */
#include "platform/bundle/settings.h"

#include <cstdio>

#include "platform/bundle/bundle.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"

namespace platform {
namespace {

// The object in `path`; an empty object when the file is missing. A file that
// is present but not a JSON object is reported and ignored, so a broken
// override never takes the shipped values away.
Value readTable(const std::string& path) {
    auto text = readFile(path);
    if (!text) return Value::object();
    std::string error;
    auto table = Value::parseJSON(*text, &error);
    if (!table || !table->isObject()) {
        std::fprintf(stderr, "settings: ignoring %s: %s\n", path.c_str(),
                     table ? "not a JSON object" : error.c_str());
        return Value::object();
    }
    return *table;
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::string Settings::homeFilePath() const {
    std::string home = Sandbox::home();
    return home.empty() ? home : home + "/settings.json";
}

void Settings::ensureLoaded() {
    // Read before the files, so if the home changes during the load, the older number is stored
    // and the next lookup loads again.
    std::uint64_t generation = Sandbox::generation();
    if (loaded_ && generation == homeGeneration_) return;

    Value merged = Value::object();
    if (auto shipped = Bundle::main().pathForResource("settings", "json")) {
        merged = readTable(*shipped);
    }
    if (std::string homeFile = homeFilePath(); !homeFile.empty()) {
        Value home = readTable(homeFile);
        // The merge covers top-level keys only: an object in the home file replaces the shipped
        // object whole, without joining their members.
        for (const auto& [key, value] : home.members()) merged.set(key, value);
    }
    merged_ = std::move(merged);
    homeGeneration_ = generation;
    loaded_ = true;
}

Value Settings::value(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Checked before loading, so an overridden key needs neither file.
    if (const Value& o = overrides_[key]; !o.isAbsent()) return o;
    ensureLoaded();
    return merged_[key];
}

std::string Settings::string(std::string_view key) { return value(key).stringValue(); }

void Settings::setOverride(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // Setting an absent value is the same as removing the override, which lets the file layers
    // show through again.
    if (value.isAbsent()) {
        overrides_.remove(key);
    } else {
        overrides_.set(key, std::move(value));
    }
}

void Settings::removeOverride(std::string_view key) {
    std::lock_guard lock(mutex_);
    overrides_.remove(key);
}

void Settings::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_ = Value();
}

void Settings::reload() {
    std::lock_guard lock(mutex_);
    // Only marks the table as stale; the files are read at the next lookup that needs them.
    loaded_ = false;
}

}  // namespace platform
