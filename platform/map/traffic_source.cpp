/*
 * Keeps the process's one shared traffic source in a function-local static that starts empty; a
 * replaced source lives on while someone still holds it.
 */
#include "platform/map/traffic_source.h"

namespace platform::map {

namespace {
std::shared_ptr<TrafficSource>& sharedSource() {
    static std::shared_ptr<TrafficSource> source;
    return source;
}
}  // namespace

std::shared_ptr<TrafficSource> TrafficSource::shared() { return sharedSource(); }

void TrafficSource::setShared(std::shared_ptr<TrafficSource> source) { sharedSource() = std::move(source); }

}  // namespace platform::map
