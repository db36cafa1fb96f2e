#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

// How the record classes read a reply field as text. The servers send null,
// leave keys out or write the words "NULL"/"null" for "no value"; all of
// these read as the empty text. A number where a text was expected reads as
// its decimal text ("%@"), a boolean as "1"/"0". Containers, bytes and dates
// are not texts a record can hold and read as empty too.
std::string modelText(const platform::Value& value);

// The same for one key of a reply dictionary (the key is taken literally,
// dots included: "model.username" is one key). Anything that is not a
// dictionary answers every key as empty.
std::string modelText(const platform::Value& dict, std::string_view key);
