#include "platform/ui/motion.h"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/runtime/run_loop.h"

namespace ui {

namespace {

std::atomic<int> gRunning{0};

// Counts one motion for as long as it lives: the posted block holds it, so a
// block that the loop drops unrun ends its motion too.
struct Running {
    Running() { ++gRunning; }
    ~Running() { --gRunning; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

void Motion::postAfter(platform::TimeInterval seconds, std::function<void()> block) {
    auto running = std::make_shared<Running>();
    platform::RunLoop::main().postAfter(seconds, [running, block = std::move(block)]() mutable {
        auto done = std::move(running);
        if (block) block();
    });
}

bool Motion::isRunning() { return gRunning.load() > 0; }

}  // namespace ui
