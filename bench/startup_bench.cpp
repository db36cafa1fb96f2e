// Start-up: the Vimbo program started on a home, up to its first screen, and
// quit (the console's `quit` on its input), against a program that links and
// loads the same libraries and does nothing. Each run is a fresh process;
// its processor time (user + system) and peak resident size come from
// wait4. Alternating runs, A B A B, medians and their ratios (lower is
// better). Run pinned, as the other figures: `taskset -c 6,7 startup_bench`.
//
//   startup_bench [ROUNDS]   (default 21)
//
// The home is a fresh folder below /tmp, set up by one untimed run, so the
// timed runs show what a returning user sees first (the login page).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/side_by_side.h"

namespace {

struct Run {
    bool ok = false;
    double cpuSeconds = 0;
    double peakKiB = 0;
    double wallSeconds = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Starts `program` with `args`, the given text on its input and its output
// thrown away, and waits for it to end.
Run runOnce(const char* program, const std::vector<std::string>& args, const std::string& input) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    // The input fits the pipe's buffer: written before the child reads it.
    [[maybe_unused]] const auto written = ::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return {};
    Run run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKiB = static_cast<double>(usage.ru_maxrss);
    return run;
}

struct Series {
    std::vector<double> cpu, peak, wall;
    void add(const Run& run) {
        cpu.push_back(run.cpuSeconds);
        peak.push_back(run.peakKiB);
        wall.push_back(run.wallSeconds);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    char pattern[] = "/tmp/vimbo-startup-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("startup_bench: mkdtemp");
        return 1;
    }
    const std::string home = pattern;
    const std::vector<std::string> args = {"--home", home};
    const std::string input = "quit\n";

    auto ours = [&] { return runOnce(VIMBO_PROGRAM, args, input); };
    auto anchor = [&] { return runOnce(VIMBO_STARTUP_ANCHOR, {}, {}); };
    int status = 0;
    // The untimed first run sets the home up; one more of each warms the
    // file cache.
    if (!ours().ok || !ours().ok || !anchor().ok) {
        std::fprintf(stderr, "startup_bench: the program or the anchor did not end well\n");
        status = 1;
    }
    Series a, b;
    for (int i = 0; status == 0 && i < rounds; ++i) {
        const Run x = ours(), y = anchor();
        if (!x.ok || !y.ok) {
            std::fprintf(stderr, "startup_bench: a run did not end well\n");
            status = 1;
            break;
        }
        a.add(x);
        b.add(y);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (status != 0) return status;

    using benchtool::medianOf;
    auto row = [](const char* what, double ours, double anchor, const char* unit, double goal) {
        const double ratio = anchor > 0 ? ours / anchor : 0;
        std::printf("%-34s ours %9.1f %s   loading alone %9.1f %s   ratio %5.2fx", what, ours, unit, anchor, unit,
                    ratio);
        if (goal > 0) std::printf("   goal <= %.1fx %s", goal, ratio <= goal ? "met" : "NOT MET");
        std::printf("\n");
    };
    std::printf("start-up to the first screen and quit, %d alternating runs, medians\n", rounds);
    row("processor time (user + system)", medianOf(a.cpu) * 1e3, medianOf(b.cpu) * 1e3, "ms", 1.2);
    row("peak resident size", medianOf(a.peak) / 1024, medianOf(b.peak) / 1024, "MB", 1.3);
    row("wall time", medianOf(a.wall) * 1e3, medianOf(b.wall) * 1e3, "ms", 0);
    return 0;
}
