/*
 * Splits a descriptor's bytes into lines on a detached worker and posts each line, then the end,
 * to the main run loop, so the handlers run there in input order. The worker and the posted blocks
 * share one pair of handlers, which lives until the last of them is gone.
 */
#include "platform/runtime/line_input.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/runtime/run_loop.h"
#include "platform/runtime/thread.h"

namespace platform {

bool LineInput::start(int fd, LineHandler onLine, EndHandler onEnd) {
    auto handlers = std::make_shared<std::pair<LineHandler, EndHandler>>(std::move(onLine), std::move(onEnd));
    return detachNewThread([fd, handlers] {
        std::string pending;
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            size_t start = 0;
            // A read may stop in mid-line: "ab\ncd" posts "ab" and leaves start at 3, so the erase
            // below keeps "cd" for the next read to complete.
            for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
                std::string line = pending.substr(start, nl - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                RunLoop::main().post([handlers, line = std::move(line)] {
                    if (handlers->first) handlers->first(line);
                });
            }
            pending.erase(0, start);
        }
        // Reached at end of input and on a read error alike; an unterminated last line goes out
        // first, in the same block as the end.
        RunLoop::main().post([handlers, rest = std::move(pending)] {
            if (!rest.empty() && handlers->first) handlers->first(rest);
            if (handlers->second) handlers->second();
        });
    });
}

}  // namespace platform
