#pragma once

#include <optional>
#include <string>

// Receives the one answer of a DataAccess request.
class Caller {
public:
    virtual ~Caller() = default;

    // `data`: the reply's raw bytes whatever its status (possibly empty), or
    // nullopt when no reply came (unreachable, timed out, invalid address).
    // `action`: the number given when the request started. Called exactly
    // once per request, on the main queue.
    virtual void finishLoadData(std::optional<std::string> data, int action) = 0;
};
