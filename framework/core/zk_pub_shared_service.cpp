#include "framework/core/zk_pub_shared_service.h"

#include <mutex>

namespace {

std::mutex gKeysMutex;
std::optional<std::string> gSpeechKey;
std::optional<std::string> gMapKey;

}  // namespace

void ZKPubSharedService::setZKSpeechKey(const std::optional<std::string>& appId) {
    std::lock_guard lock(gKeysMutex);
    gSpeechKey = appId;
}

std::optional<std::string> ZKPubSharedService::getZKSpeechKey() {
    std::lock_guard lock(gKeysMutex);
    return gSpeechKey;
}

void ZKPubSharedService::setZKMapViewkey(const std::optional<std::string>& key) {
    std::lock_guard lock(gKeysMutex);
    gMapKey = key;
}

std::optional<std::string> ZKPubSharedService::getZKMapViewKey() {
    std::lock_guard lock(gKeysMutex);
    return gMapKey;
}
