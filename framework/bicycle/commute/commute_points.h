#pragma once

#include <memory>
#include <string>

#include "framework/bicycle/commute/zk_select_point_attr_object.h"

namespace zk::commute {

// What every commute screen does with the point chosen on the point
// selection screen: `selectAddressType` "1" stores it as the home, "2" as
// the company of the last location city, in both user stores (coordinates
// with six decimals), marks it unsent, and queues the favourite upload of
// the city's points; another type stores nothing but still uploads. No
// point does nothing. Main loop.
void storeChosenPoint(const std::string& selectAddressType, const std::shared_ptr<const ZKSelectPointAttrObject>& point);

}  // namespace zk::commute
