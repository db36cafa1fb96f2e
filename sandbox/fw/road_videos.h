#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"
#include "sandbox/core/context.h"

namespace sandbox::fw {

// The video objects of a road ({"name", "videoUrl", "coor"}), only those
// whose clip is in the file store; addresses below `origin` + "/fw".
platform::Value roadVideos(Context& context, const std::string& origin, const std::string& roadCode);

// The point in the middle of a road's first direction ("lon,lat"), for a
// road code of the city map; none for any other code.
std::optional<std::string> roadMiddlePoint(const Context& context, const std::string& roadCode);

}  // namespace sandbox::fw
