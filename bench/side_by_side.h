// Side-by-side timing in one process: our code and an anchor (the same work
// done directly with the library underneath) run in alternating rounds,
// A B A B, so both see the same machine load; the medians and their ratio
// (ours / anchor, lower is better) are printed, of the wall time and of the
// thread's processor time (which a busy machine's waits do not stretch).
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace benchtool {

struct SideBySide {
    const char* what = "";
    int rounds = 7;
    // Run before each timed run of either side, not timed (fresh files, inputs).
    std::function<void()> prepare;
    std::function<void()> ours;
    std::function<void()> anchor;
    const char* anchorName = "anchor";
    double goal = 0;  // the ratio aimed at; 0 prints none
};

inline double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Rows whose name does not hold this text are skipped (empty: none are).
inline const char*& onlyRowsWith() {
    static const char* filter = "";
    return filter;
}

// Prints one row and answers the ratio.
inline double compare(const SideBySide& row) {
    if (*onlyRowsWith() && !std::strstr(row.what, onlyRowsWith())) return 0;
    using Clock = std::chrono::steady_clock;
    auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    std::vector<double> ours, anchor, oursCpu, anchorCpu;
    auto timeOnce = [&](const std::function<void()>& work, std::vector<double>* wall, std::vector<double>* cpu) {
        if (row.prepare) row.prepare();
        const double cpuStart = threadSeconds();
        auto start = Clock::now();
        work();
        if (wall) wall->push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (cpu) cpu->push_back(threadSeconds() - cpuStart);
    };
    // One untimed warm-up each.
    timeOnce(row.ours, nullptr, nullptr);
    timeOnce(row.anchor, nullptr, nullptr);
    if (row.rounds < 1) return 0;
    for (int i = 0; i < row.rounds; ++i) {
        timeOnce(row.ours, &ours, &oursCpu);
        timeOnce(row.anchor, &anchor, &anchorCpu);
    }
    double a = medianOf(ours), b = medianOf(anchor);
    double ratio = b > 0 ? a / b : 0;
    // The best rounds too: on a shared machine they show the code's own cost
    // with the least interference.
    double bestA = *std::min_element(ours.begin(), ours.end());
    double bestB = *std::min_element(anchor.begin(), anchor.end());
    const double cpuB = medianOf(anchorCpu);
    std::printf("%-52s ours %11.1f us   %s %11.1f us   ratio %6.2fx (best rounds %.2fx, processor time %.2fx)",
                row.what, a * 1e6, row.anchorName, b * 1e6, ratio, bestB > 0 ? bestA / bestB : 0,
                cpuB > 0 ? medianOf(oursCpu) / cpuB : 0);
    if (row.goal > 0) std::printf("   goal <= %.1fx %s", row.goal, ratio <= row.goal ? "met" : "NOT MET");
    std::printf("\n");
    std::fflush(stdout);
    return ratio;
}

inline void note() {
#if defined(__SANITIZE_ADDRESS__)
    std::printf("note: this build has AddressSanitizer on; use a Release build for representative ratios.\n");
#endif
}

}  // namespace benchtool
