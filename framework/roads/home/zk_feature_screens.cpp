/*
 * Keeps one process-wide table from class name to factory, so a screen can open another feature's
 * screen by name alone; callers must handle the null that make returns for a missing entry.
 */
#include "framework/roads/home/zk_feature_screens.h"

#include <map>

#include "platform/log/log.h"

namespace {
std::map<std::string, ZKFeatureScreens::Factory>& factories() {
    static std::map<std::string, ZKFeatureScreens::Factory> table;
    return table;
}
}  // namespace

void ZKFeatureScreens::install(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
}

std::shared_ptr<ui::ViewController> ZKFeatureScreens::make(const std::string& className) {
    const auto found = factories().find(className);
    // An installed but empty std::function would throw when called, so it counts as missing.
    if (found == factories().end() || !found->second) {
        platform::logInfo(className + " is not built yet: nothing opens");
        return nullptr;
    }
    return found->second();
}

void ZKFeatureScreens::reset() { factories().clear(); }
