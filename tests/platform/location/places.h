#pragma once

#include "platform/location/location.h"

// A fixed place the location tests stand at.
inline const platform::Coordinate kHall{30.2741, 120.1551};
