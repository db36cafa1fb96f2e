#pragma once

#include "platform/runtime/clock.h"
#include "platform/runtime/run_loop.h"

namespace platform {

// Starts `block` on a new detached thread. False when no thread could be
// started (the block is then dropped without running).
bool detachNewThread(Block block);

// Detached threads that have not finished yet (their block and its captures
// are destroyed before a thread counts as finished).
size_t runningDetachedThreads();

// Waits until every detached thread finished, or `realLimit` seconds passed
// (false).
bool waitForDetachedThreads(TimeInterval realLimit);

}  // namespace platform
