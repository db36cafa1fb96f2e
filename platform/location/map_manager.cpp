/*
 * Accepts the map service key once, shares it with the search service, and reports success to the
 * delegate from the main loop. The key, the started flag and the count of attempts sit behind one
 * mutex, which start() releases before it calls other code.
 */
#include "platform/location/map_manager.h"

#include "platform/mapsearch/search_api.h"

#include <algorithm>

#include "platform/runtime/run_loop.h"

namespace platform {

std::shared_ptr<MapManager> MapManager::create() { return std::shared_ptr<MapManager>(new MapManager()); }

bool MapManager::isWellFormedKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

bool MapManager::start(const std::string& key, std::weak_ptr<MapGeneralDelegate> delegate) {
    {
        std::lock_guard lock(mutex_);
        ++attempts_;
        // The test and the set share one lock, so of two starts at the same time just one can win.
        if (started_ || !isWellFormedKey(key)) return false;
        started_ = true;
        key_ = key;
    }
    // The manager's key is the search service's too (the geocoder asks it).
    mapsearch::SearchServices::setApiKey(key);
    // Manager and delegate are both held weakly: if either is gone by that turn, neither state is
    // reported.
    std::weak_ptr<MapManager> weak = weak_from_this();
    RunLoop::main().post([weak, delegate] {
        auto self = weak.lock();
        auto listener = delegate.lock();
        if (!self || !listener) return;
        listener->onGetNetworkState(*self, kErrorNone);
        listener->onGetPermissionState(*self, kErrorNone);
    });
    return true;
}

bool MapManager::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string MapManager::key() const {
    std::lock_guard lock(mutex_);
    return key_;
}

int MapManager::startAttempts() const {
    std::lock_guard lock(mutex_);
    return attempts_;
}

}  // namespace platform
