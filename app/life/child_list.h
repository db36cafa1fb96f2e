#pragma once

#include <optional>
#include <vector>

#include "app/life/child_data_model.h"

namespace platform {
class Value;
}

// The children in the "data" of the school server's "getChildList" reply:
// one record per element, in order (an element that is no object gives an
// empty record, as the list shows it); none unless "data" is a list with at
// least one element, so such a reply leaves the children shown as they are.
std::optional<std::vector<ChildDataModel>> readChildList(const platform::Value& data);
