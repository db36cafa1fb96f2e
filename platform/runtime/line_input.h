#pragma once

#include <functional>
#include <string>

namespace platform {

// Reads lines from a file descriptor on a worker thread of its own and hands
// each to the main run loop, then reports the end of the input there. The
// worker is detached: it may still sit in read() when the program exits.
class LineInput {
public:
    using LineHandler = std::function<void(const std::string& line)>;
    using EndHandler = std::function<void()>;

    // Returns false when no worker could be started.
    static bool start(int fd, LineHandler onLine, EndHandler onEnd);
};

}  // namespace platform
