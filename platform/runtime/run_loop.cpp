#include "platform/runtime/run_loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/runtime/run_loop_impl.h"
#include "platform/runtime/timer.h"

namespace platform {

namespace {

// Signal handlers may only touch lock-free atomics and write(2).
std::atomic<bool> gSignalStop{false};
std::atomic<int> gSignalFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// How often runUntil() re-checks a condition that another thread may have
// changed without posting anything.
constexpr auto kConditionPoll = std::chrono::milliseconds(10);
// Without a signal watcher, run() wakes this often to see a signal stop.
constexpr auto kSignalPoll = std::chrono::milliseconds(100);
// Waits longer than this are cut short and recomputed.
constexpr double kLongestWait = 3600.0;

TimeInterval sanitizedDelay(TimeInterval delay) {
    if (std::isnan(delay) || delay < 0) return 0;
    return std::min(delay, kDistantFuture);
}

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::clamp(s, 0.0, kLongestWait)));
}

// Turns the signal eventfd into stop() while run() is running.
class SignalWatcher {
public:
    SignalWatcher(RunLoop& loop, int fd) : fd_(fd) {
        if (fd_ < 0) return;
        try {
            thread_ = std::thread([this, &loop] { watch(loop); });
        } catch (const std::system_error&) {
            // run() then notices the flag when it wakes (see kSignalPoll).
        }
    }
    ~SignalWatcher() {
        if (!thread_.joinable()) return;
        quit_.store(true);
        std::uint64_t one = 1;
        while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    bool active() const { return thread_.joinable(); }

private:
    void watch(RunLoop& loop) {
        for (;;) {
            std::uint64_t count = 0;
            ssize_t n = ::read(fd_, &count, sizeof count);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || quit_.load()) return;
            if (gSignalStop.load()) loop.stop();
        }
    }

    int fd_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace

// MARK: - Impl

namespace {

// A due timer firing as it waits in the ready queue.
struct FiringCall {
    RunLoop::Impl* impl;
    RunLoop::Impl::Firing firing;
    void operator()() const {
        if (!impl->fire(firing)) impl->staleFiringRan = true;
    }
};

}  // namespace

RunLoop::Impl::Impl() : loopThread(std::this_thread::get_id()), clock(&systemClock) {
    signalFd = ::eventfd(0, EFD_CLOEXEC);
    gSignalFd.store(signalFd);
}

RunLoop::Impl::~Impl() {
    gSignalFd.store(-1);
    if (signalFd >= 0) ::close(signalFd);
}

void RunLoop::Impl::claimThread() { loopThread.store(std::this_thread::get_id()); }

bool RunLoop::Impl::onVirtualClock() const { return clock.load() == &virtualClock; }

void RunLoop::Impl::scheduleLocked(TimeInterval date, Item item) {
    unsigned long long seq = nextSeq++;
    if (item.firing) item.firing->generation = seq;
    scheduled.emplace(Key{date, seq}, std::move(item));
    ++changes;
}

RunLoop::Impl::Schedule::node_type RunLoop::Impl::armLocked(Timer& timer, std::shared_ptr<Timer> self,
                                                            TimeInterval date) {
    auto old = disarmLocked(timer);
    timer.fireDate_ = date;
    timer.generation_ = nextSeq;  // the seq scheduleLocked() is about to use
    if (self) {
        scheduleLocked(date, Item{{}, std::make_unique<Firing>(Firing{std::move(self), 0})});
    } else {
        ++nextSeq;
    }
    return old;
}

RunLoop::Impl::Schedule::node_type RunLoop::Impl::disarmLocked(Timer& timer) {
    // A firing already moved to `ready` is skipped by its stale generation.
    auto node = scheduled.extract(Key{timer.fireDate_, timer.generation_});
    timer.generation_ = nextSeq++;
    return node;
}

size_t RunLoop::Impl::promoteDueLocked() {
    if (scheduled.empty()) return ready.size();
    TimeInterval t = clock.load()->now();
    while (!scheduled.empty() && scheduled.begin()->first.date <= t) {
        Item item = std::move(scheduled.extract(scheduled.begin()).mapped());
        if (item.firing) ready.push_back(Block(FiringCall{this, std::move(*item.firing)}));
        else ready.push_back(std::move(item.block));
    }
    return ready.size();
}

bool RunLoop::Impl::hasDueLocked() const {
    return !ready.empty() || (!scheduled.empty() && scheduled.begin()->first.date <= clock.load()->now());
}

void RunLoop::Impl::waitLocked(std::unique_lock<std::mutex>& lock, Steady::time_point deadline,
                               Steady::duration slice) {
    auto start = Steady::now();
    auto until = std::min(deadline, start + slice);
    if (!onVirtualClock() && !scheduled.empty()) {
        // Virtual time does not pass while we sleep, so only the system clock
        // has timers worth waking for.
        until = std::min(until, start + seconds(scheduled.begin()->first.date - systemClock.now()));
    }
    auto seen = changes;
    ++waiters;
    wake.wait_until(lock, until, [&] { return changes != seen; });
    --waiters;
}

size_t RunLoop::Impl::runUntilIdle() {
    size_t count = 0;
    // Due timers and delayed blocks join the queue once per round: when the
    // items that were queued at the last look have run (or the queue is
    // empty), not before every item, which would read the clock each time.
    size_t untilNextLook = 0;
    for (;;) {
        std::unique_lock lock(mutex);
        if (untilNextLook == 0 || ready.empty()) untilNextLook = promoteDueLocked();
        if (ready.empty()) break;
        Block block = ready.take_front();
        --untilNextLook;
        lock.unlock();
        block();
        if (staleFiringRan) staleFiringRan = false;
        else ++count;
    }
    return count;
}

bool RunLoop::Impl::fire(const Firing& firing) {
    Timer& timer = *firing.timer;
    unsigned long long generation = firing.generation;
    {
        std::lock_guard lock(mutex);
        if (!timer.valid_ || timer.generation_ != generation) return false;
        if (timer.repeats_) {
            // Rearm before the handler runs, so that the handler may move or
            // invalidate the timer. Missed firings are skipped, not caught up.
            TimeInterval t = clock.load()->now();
            TimeInterval interval = timer.interval_;
            TimeInterval next = timer.fireDate_ + interval;
            if (next <= t) {
                next = timer.fireDate_ + (std::floor((t - timer.fireDate_) / interval) + 1) * interval;
                while (next <= t) next += interval;
            }
            // The old entry already left the schedule, so nothing comes back.
            armLocked(timer, firing.timer, std::min(next, kDistantFuture));
            generation = timer.generation_;
        }
    }
    timer.runHandler(generation);
    return true;
}

// MARK: - RunLoop

RunLoop& RunLoop::main() {
    // Never destroyed: workers may still post while the process exits.
    static RunLoop* const loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop::~RunLoop() = default;

RunLoop::Impl& RunLoop::impl() { return *impl_; }

void RunLoop::post(Block block) {
    if (!block) return;
    bool someoneWaits = false;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ready.push_back(std::move(block));
        ++impl_->changes;
        someoneWaits = impl_->waiters > 0;
    }
    // A loop that is not asleep sees the block when it next looks.
    if (someoneWaits) impl_->wake.notify_all();
}

void RunLoop::postAfter(TimeInterval delay, Block block) {
    if (!block) return;
    TimeInterval date = impl_->clock.load()->now() + sanitizedDelay(delay);
    bool someoneWaits = false;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->scheduleLocked(date, Impl::Item{std::move(block), nullptr});
        someoneWaits = impl_->waiters > 0;
    }
    if (someoneWaits) impl_->wake.notify_all();
}

void RunLoop::runSync(const Block& block) {
    if (!block) return;
    if (isLoopThread()) {
        block();
        return;
    }
    struct Waiter {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    // Signals the caller when the posted block is gone, whether it ran or was
    // dropped by reset(), so that a worker never waits for nothing.
    struct Release {
        explicit Release(std::shared_ptr<Waiter> w) : waiter(std::move(w)) {}
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        std::shared_ptr<Waiter> waiter;
        ~Release() {
            {
                std::lock_guard lock(waiter->mutex);
                waiter->finished = true;
            }
            waiter->done.notify_all();
        }
    };
    auto waiter = std::make_shared<Waiter>();
    auto release = std::make_shared<Release>(waiter);
    post([&block, release] { block(); });
    release.reset();
    std::unique_lock lock(waiter->mutex);
    waiter->done.wait(lock, [&] { return waiter->finished; });
}

bool RunLoop::isLoopThread() const { return impl_->loopThread.load() == std::this_thread::get_id(); }

void RunLoop::run() {
    impl_->claimThread();
    SignalWatcher watcher(*this, impl_->signalFd);
    auto slice = watcher.active() ? seconds(kLongestWait) : std::chrono::duration_cast<Impl::Steady::duration>(kSignalPoll);
    for (;;) {
        impl_->runUntilIdle();
        std::unique_lock lock(impl_->mutex);
        bool signalled = gSignalStop.exchange(false);
        if (impl_->stopRequested || signalled) {
            impl_->stopRequested = false;
            return;
        }
        if (impl_->hasDueLocked()) continue;
        impl_->waitLocked(lock, Impl::Steady::time_point::max(), slice);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
        ++impl_->changes;
    }
    impl_->wake.notify_all();
}

void RunLoop::requestStopFromSignal() {
    gSignalStop.store(true);
    int fd = gSignalFd.load();
    if (fd < 0) return;
    int savedErrno = errno;
    std::uint64_t one = 1;
    ssize_t ignored = ::write(fd, &one, sizeof one);
    (void)ignored;
    errno = savedErrno;
}

bool RunLoop::hasDueWork() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->hasDueLocked();
}

size_t RunLoop::runUntilIdle() {
    impl_->claimThread();
    return impl_->runUntilIdle();
}

void RunLoop::advance(TimeInterval secondsToAdvance) {
    impl_->claimThread();
    if (!std::isfinite(secondsToAdvance) || secondsToAdvance < 0) secondsToAdvance = 0;
    if (!impl_->onVirtualClock()) {
        // On real time, advancing means letting that much time pass.
        runUntil([] { return false; }, secondsToAdvance);
        return;
    }
    VirtualClock& clock = impl_->virtualClock;
    TimeInterval target = clock.now() + secondsToAdvance;
    impl_->runUntilIdle();
    while (impl_->onVirtualClock()) {
        TimeInterval next;
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->scheduled.empty() || impl_->scheduled.begin()->first.date > target) break;
            next = impl_->scheduled.begin()->first.date;
        }
        if (next > clock.now()) clock.set(next);
        impl_->runUntilIdle();
    }
    if (impl_->onVirtualClock() && target > clock.now()) clock.set(target);
    impl_->runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, TimeInterval realLimit) {
    impl_->claimThread();
    realLimit = std::isnan(realLimit) ? 0 : std::clamp(realLimit, 0.0, 1e6);
    auto deadline = Impl::Steady::now() + std::chrono::duration_cast<Impl::Steady::duration>(
                                               std::chrono::duration<double>(realLimit));
    for (;;) {
        impl_->runUntilIdle();
        if (condition && condition()) return true;
        std::unique_lock lock(impl_->mutex);
        if (impl_->hasDueLocked()) continue;
        if (Impl::Steady::now() >= deadline) return false;
        impl_->waitLocked(lock, deadline, kConditionPoll);
    }
}

const Clock& RunLoop::clock() const { return *impl_->clock.load(); }

VirtualClock& RunLoop::useVirtualClock(TimeInterval start) {
    impl_->virtualClock.set(start);
    impl_->clock.store(&impl_->virtualClock);
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->changes;
    }
    impl_->wake.notify_all();
    return impl_->virtualClock;
}

void RunLoop::useSystemClock() {
    impl_->clock.store(&impl_->systemClock);
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->changes;
    }
    impl_->wake.notify_all();
}

void RunLoop::reset() {
    RingQueue<Block> ready;
    Impl::Schedule scheduled;
    {
        std::lock_guard lock(impl_->mutex);
        ready.swap(impl_->ready);
        scheduled.swap(impl_->scheduled);
        ready.forEach([](Block& block) {
            if (auto* call = block.target<FiringCall>()) call->firing.timer->valid_ = false;
        });
        for (auto& [key, item] : scheduled) {
            if (Timer* timer = item.timer()) timer->valid_ = false;
        }
        impl_->stopRequested = false;
        ++impl_->changes;
    }
    gSignalStop.store(false);
    impl_->wake.notify_all();
    // The dropped blocks are destroyed here, unlocked: their captures may post.
}

}  // namespace platform
