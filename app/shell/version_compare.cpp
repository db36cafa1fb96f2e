#include "app/shell/version_compare.h"

#include "platform/text/numeric_order.h"

int compareVersions(std::string_view a, std::string_view b) { return platform::compareNumericAware(a, b); }
