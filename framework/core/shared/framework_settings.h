#pragma once

#include <string>

#include "platform/map/map_geometry.h"

namespace zk {

// The framework's deployment settings (resources/settings.json, a home's
// settings.json over it). The two built-in passwords are registered with the
// log's redactor the first time they are read.
namespace settings {

// "http://" + "frameworkApiHost" (host and port; the sandbox's carries its
// "/fw" prefix too).
std::string apiBase();
// apiBase() + "/zk-vimbo", the base the older layer's callers pass.
std::string apiContextBase();
inline constexpr const char* kApiContext = "/zk-vimbo";

// The password every host-application (type 3) account signs with.
std::string hostPassword();
// The password of the anonymous device user (type 0).
std::string anonymousPassword();
// What the older layer asks to learn whether the network is up at all.
std::string probeAddress();

std::string defaultCityName();
std::string defaultCityCode();
struct CityCenter {
    float lat = 0;
    float lon = 0;
};
// "frameworkCityCenter": the first position and the maps' fallback centre.
CityCenter defaultCityCenter();

// "frameworkMapVisibleRect": what the shared map first shows, in map points
// ("x", "y", "width", "height"); the zero rectangle when it is not one.
platform::map::MapRect mapVisibleRect();

}  // namespace settings
}  // namespace zk
