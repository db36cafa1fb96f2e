// How long a push takes from the sandbox's queue to the application: the
// push stand-in's relay long-polls an in-process sandbox over loopback, and
// pushes are queued one at a time, rung by the sandbox itself (a feature
// queues one) or written by another process without a ring (`vimbo-sandbox
// --push`), which the waiting poll finds on its next look. Goal: under a
// second either way.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_home.h"
#include "platform/log/log.h"
#include "platform/push/push_relay.h"
#include "platform/runtime/run_loop.h"
#include "sandbox/core/database.h"
#include "sandbox/push/push_queue.h"
#include "sandbox/sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPushes = 20;
constexpr const char* kDevice = "benchdevice";

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %7.1f ms  worst %7.1f ms  (goal < 1000 ms)\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main() {
    auto quiet = platform::silenceLog();
    benchtool::BenchHome home;
    const std::string data = home.path + "/sandbox-data";
    sandbox::Sandbox::Options options;
    options.dataDir = data;
    options.port = 0;
    sandbox::Sandbox box(options);
    if (!box.start()) return 1;

    auto& loop = platform::RunLoop::main();
    int delivered = 0;
    auto relay = platform::PushRelay::start(box.address() + "/push", kDevice,
                                            [&](const platform::RelayedPush&) { ++delivered; });
    // The first poll is waiting before anything is queued.
    loop.runUntil([] { return false; }, 0.3);

    // A second connection to the store, as the sandbox's command line opens it.
    sandbox::Database other((std::filesystem::path(data) / "sandbox.db").string());
    for (bool rung : {true, false}) {
        std::vector<double> ms;
        for (int i = 0; i < kPushes; ++i) {
            const int before = delivered;
            const auto start = Clock::now();
            const sandbox::push::Push push{"msg_type_9", "{\"n\":" + std::to_string(i) + "}"};
            if (rung)
                sandbox::push::queuePush(box.context(), kDevice, push);
            else
                sandbox::push::queuePush(other, kDevice, push);
            if (!loop.runUntil([&] { return delivered > before; }, 10)) return 1;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // The confirmation and the next poll are on their way before the next push.
            loop.runUntil([] { return false; }, 0.05);
        }
        report(rung ? "queued by the sandbox (rung)" : "queued by another process (found on a look)", ms);
    }
    relay->stop();
    box.stop();
    return 0;
}
