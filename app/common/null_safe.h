#pragma once

#include <cstddef>

#include "platform/value/value.h"

// Reply values read null-safely. platform::Value already answers JSON null
// (and a missing key) as the empty value of whatever is asked: stringValue()
// "", intValue() 0, count() 0, no items or members, lookups absent. What is
// left here is what the application adds on top of that.

// The "length" of a reply field that should be a text: its length in UTF-16
// units. A number where a text was expected answers the count of characters
// of its integer value in decimal (0 → 1, -12 → 3) and leaves a warning in
// the system log, since the reply's type was not what the reader assumed.
// Null, absent and anything else answer 0.
std::size_t replyLength(const platform::Value& value);

// An independent copy of a dictionary (or any value): nested dictionaries
// and arrays can be changed in the copy without changing the source.
platform::Value mutableDeepCopy(const platform::Value& value);
