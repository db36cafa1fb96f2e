#pragma once

#include <cstdint>
#include <string>

#include "platform/value/value.h"

// The result of every call of the newer request layer (ZKSharedServerObject):
// code 0 on success, else one of the layer's codes (3010009: the server said
// no, its "resultCode" in `info`); `data` the signed address when one was
// built, the reply's "data" after a successful GET, absent otherwise.
struct ZKSharedServerErrorObject {
    std::int64_t code = 0;
    std::string info;
    platform::Value data;

    bool succeeded() const { return code == 0; }
};
