// Benchmarks of the web view on the browser engine: the time from
// loadRequest to the first drawn page (the load through the browser, then
// the picture of the view with the page in it), the cost of one redraw of
// a scrolled page, and the memory of the browser's processes with three
// pages open (reported as a counter: MiB of proportional set size summed
// over the browser and its children, so shared pages count once). Build in a Release folder for figures.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_home.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/web_view.h"
#include "platform/web/browser.h"

namespace {

// Both outcomes are tallied because a waiter must wake on a failed load as well as on a finished
// one; loadAndWait watches the sum and then judges by failed.
class Counting : public ui::WebViewDelegate {
public:
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
    void webViewDidFailLoadWithError(ui::WebView&, const ui::WebError&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

// Writes the test pages once, before any view exists. The members stay alive until the destructor
// body has ended, so the browser is shut down while the home that holds its pages is still there.
struct Setup {
    benchtool::BenchHome home;
    std::string pages[2];
    std::string tall;
    Setup() {
        platform::web::Browser::setEnabled(true);
        std::string body;
        // The hue step of 9 runs from 0 to 351 over the 40 paragraphs, so no two share a
        // background.
        for (int i = 0; i < 40; ++i)
            body += "<p style='background:hsl(" + std::to_string(i * 9) + ",60%,80%)'>第 " + std::to_string(i) +
                    " 段 paragraph with <a href='#'>a link</a></p>";
        // Two pages that differ in title line only, so a benchmark can alternate between them at
        // equal cost.
        for (int i = 0; i < 2; ++i) {
            pages[i] = home.path + "/page" + std::to_string(i) + ".html";
            platform::writeFileAtomically(pages[i], "<!DOCTYPE html><meta name=viewport content='width=device-width'>"
                                                    "<title>P</title><h1>Page " + std::to_string(i) + "</h1>" + body);
        }
        tall = home.path + "/tall.html";
        // Four copies of the body make 160 paragraphs, enough length for the scrolling benchmark.
        platform::writeFileAtomically(tall, "<!DOCTYPE html><meta name=viewport content='width=device-width'>" + body + body +
                                                body + body);
    }
    ~Setup() { platform::web::Browser::shutDown(); }
};

// Built on the first call and shared by the benchmarks, so the pages are written once and the
// browser is shut down at program exit.
Setup& setup() {
    static Setup shared;
    return shared;
}

// Starts a load and runs the main loop until the delegate hears of its end or the limit of 30
// passes. The failure count is never reset: after one failed load, each later call with the same
// delegate returns false.
bool loadAndWait(ui::WebView& web, Counting& delegate, const std::string& path) {
    // Taken before the request, so a callback that arrives during loadRequest itself still counts
    // as the end of this load.
    const int before = delegate.finished + delegate.failed;
    web.loadRequest(ui::UrlRequest("file://" + path));
    return platform::RunLoop::main().runUntil([&] { return delegate.finished + delegate.failed > before; }, 30) &&
           delegate.failed == 0;
}

void BM_LoadToFirstDrawnPage(benchmark::State& state) {
    auto& s = setup();
    auto delegate = std::make_shared<Counting>();
    auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 320, 504));
    web->setDelegate(delegate);
    // An untimed first load keeps the engine's start out of the figures. It opens page 1 and the
    // loop begins with page 0, so each timed load leaves the page on show for the other one.
    if (!loadAndWait(*web, *delegate, s.pages[1])) return state.SkipWithError("no browser engine");
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!loadAndWait(*web, *delegate, s.pages[i++ % 2])) return state.SkipWithError("the page did not load");
        // Drawing lies inside the timed span, since a finished load alone does not mean a picture
        // was made.
        auto png = ui::ViewRenderer::viewPNG(*web);
        benchmark::DoNotOptimize(png);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Manual time makes the library use the value given to SetIterationTime instead of its own clock.
BENCHMARK(BM_LoadToFirstDrawnPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RedrawScrolledPage(benchmark::State& state) {
    auto& s = setup();
    auto delegate = std::make_shared<Counting>();
    auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 320, 504));
    web->setDelegate(delegate);
    if (!loadAndWait(*web, *delegate, s.tall)) return state.SkipWithError("no browser engine");
    double y = 0;
    for (auto _ : state) {
        // Offsets go 120, 240 and so on to 2040, then back to 0, so no redraw repeats the offset
        // of the one before.
        y = y > 2000 ? 0 : y + 120;
        web->scrollView()->setContentOffset({0, y});
        auto png = ui::ViewRenderer::viewPNG(*web);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_RedrawScrolledPage)->Unit(benchmark::kMillisecond)->Iterations(40);

// Proportional memory of a process and all its descendants, in KiB.
long treeResidentKiB(pid_t root) {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, long> resident;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(proc)) {
            // Names that are not numbers, such as "self" or "meminfo", give 0 and are skipped.
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            if (pid <= 0) continue;
            // The parent comes from status and the proportional size from smaps_rollup, so both
            // are read for each process.
            for (const char* file : {"/status", "/smaps_rollup"}) {
                // If the process has ended or the file may not be read, the stream yields no line
                // and the process adds nothing to the total.
                std::ifstream status("/proc/" + std::to_string(pid) + file);
                std::string line;
                while (std::getline(status, line)) {
                    std::istringstream in(line);
                    std::string key;
                    long value = 0;
                    in >> key >> value;
                    if (key == "PPid:") parents[pid] = static_cast<pid_t>(value);
                    // The whole key with its colon is compared, so "Pss_Anon:" and similar lines
                    // do not overwrite the figure.
                    if (key == "Pss:") resident[pid] = value;
                }
            }
        }
        ::closedir(proc);
    }
    long total = 0;
    for (const auto& [pid, kib] : resident) {
        // Climbs from each process towards the root and counts it if the root is met. With root
        // 100, child 120 and grandchild 130, the climb 130, 120, 100 adds the size of 130; the
        // root matches itself at the first step. An unknown parent becomes 0 and ends the climb.
        for (pid_t p = pid; p > 1; p = parents.count(p) ? parents[p] : 0) {
            if (p == root) {
                total += kib;
                break;
            }
        }
    }
    return total;
}

void BM_BrowserMemoryWithThreePages(benchmark::State& state) {
    auto& s = setup();
    auto delegate = std::make_shared<Counting>();
    // Holds the views until the measurement is over, so all three pages are open when memory is
    // read.
    std::vector<std::shared_ptr<ui::WebView>> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(std::make_shared<ui::WebView>(ui::Rect(0, 0, 320, 504)));
        views.back()->setDelegate(delegate);
        // Pages 0, 1 and 0 are loaded one after another, which is why one delegate can serve the
        // three views.
        if (!loadAndWait(*views.back(), *delegate, s.pages[i % 2])) return state.SkipWithError("no browser engine");
        benchmark::DoNotOptimize(ui::ViewRenderer::viewPNG(*views.back()));
    }
    auto browser = platform::web::Browser::shared();
    if (!browser) return state.SkipWithError("no browser engine");
    long kib = 0;
    // Only the walk through /proc is timed here; the figure of interest is the counter below.
    for (auto _ : state) kib = treeResidentKiB(browser->processId());
    state.counters["browser_pss_mib"] = static_cast<double>(kib) / 1024.0;
}
BENCHMARK(BM_BrowserMemoryWithThreePages)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
