// Side-by-side timing in one process: our code and an anchor (the same work
// done directly with the library underneath) run in alternating rounds,
// A B A B, so both see the same machine load; the medians and their ratio
// (ours / anchor, lower is better) are printed.
#pragma once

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
    auto timeOnce = [&](const std::function<void()>& work) {
        if (row.prepare) row.prepare();
        auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // One untimed warm-up each.
    timeOnce(row.ours);
    timeOnce(row.anchor);
    std::vector<double> ours, anchor;
    if (row.rounds < 1) return 0;
    for (int i = 0; i < row.rounds; ++i) {
        ours.push_back(timeOnce(row.ours));
        anchor.push_back(timeOnce(row.anchor));
    }
    double a = medianOf(ours), b = medianOf(anchor);
    double ratio = b > 0 ? a / b : 0;
    // The best rounds too: on a shared machine they show the code's own cost
    // with the least interference.
    double bestA = *std::min_element(ours.begin(), ours.end());
    double bestB = *std::min_element(anchor.begin(), anchor.end());
    std::printf("%-52s ours %11.1f us   %s %11.1f us   ratio %6.2fx (best rounds %.2fx)", row.what, a * 1e6,
                row.anchorName, b * 1e6, ratio, bestB > 0 ? bestA / bestB : 0);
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
