#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace platform {

class MapManager;

// What the map service tells the application about its start: 0 is
// success, anything else an error code of the service.
class MapGeneralDelegate {
public:
    virtual ~MapGeneralDelegate() = default;
    virtual void onGetNetworkState(MapManager& /*manager*/, int /*error*/) {}
    virtual void onGetPermissionState(MapManager& /*manager*/, int /*error*/) {}
};

// Stand-in for the map library's manager, which the application creates and
// starts once with its service key before any map is used.
//
// A key the service can accept is made of ASCII letters and digits only;
// start() answers false at once for any other key (an empty one included)
// and nothing is reported. A well-formed key is taken: start() answers true
// and, on a later turn of the main loop, the delegate (if any, held weakly)
// hears the network state and then the permission state, both 0. A started
// manager answers false to a second start and keeps its key. Main loop only.
class MapManager : public std::enable_shared_from_this<MapManager> {
public:
    static constexpr int kErrorNone = 0;

    static std::shared_ptr<MapManager> create();
    static bool isWellFormedKey(const std::string& key);

    bool start(const std::string& key, std::weak_ptr<MapGeneralDelegate> delegate = {});
    bool isStarted() const;
    // The key of the successful start; "" before.
    std::string key() const;
    // Every start asked for, taken or not.
    int startAttempts() const;

private:
    MapManager() = default;

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string key_;
    int attempts_ = 0;
};

}  // namespace platform
