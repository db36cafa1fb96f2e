// Benchmarks of the device view's frames: what one costs the main loop
// (layout, the drawing compared with the last one, the pixels encoded as
// PNG) for the entry page and for a list of 50 rows, and how long a page
// waiting on the view server takes to have the changed screen's PNG in
// hand after a change (the long poll answered, the frame fetched over
// loopback). The targets: a frame within 30 ms, a changed screen shown
// within 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "app/shell/kq_main_guide_view_controller.h"
#include "bench/bench_home.h"
#include "platform/net/http_client.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/color.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_server/device_view_server.h"
#include "platform/ui/view_server/screen_changes.h"
#include "platform/ui/window.h"
#include "platform/value/value.h"

namespace {

// A home of its own for the entry page's stores, removed at the end.
class RowsSource : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 50; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row", ip);
        cell->textLabel()->setText("第 " + std::to_string(ip.row + 1) + " 行 Row " + std::to_string(ip.row + 1));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

struct Shown {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<RowsSource> source = std::make_shared<RowsSource>();
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Label> title;

    explicit Shown(std::shared_ptr<ui::ViewController> root) {
        window->setBackgroundColor(ui::Color::white());
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    static Shown list() {
        auto controller = std::make_shared<ui::ViewController>();
        controller->setTitle("列表 List");
        auto table = std::make_shared<ui::TableView>(controller->view()->bounds());
        table->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        table->registerClass<ui::TableViewCell>("row");
        auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 320, 20});
        table->setTableHeaderView(title);
        controller->view()->addSubview(table);
        Shown shown(std::make_shared<ui::NavigationController>(controller));
        shown.table = table;
        shown.title = title;
        table->setDataSource(shown.source);
        table->reloadData();
        shown.window->layoutIfNeeded();
        return shown;
    }
};

// One frame as the view server makes it: the drawing compared with the last
// one, then the pixels.
void frame(benchmark::State& state, ui::ScreenChanges& changes) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(changes.check());
        auto png = ui::ViewRenderer::screenPNG();
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_EntryPageFrame(benchmark::State& state) {
    benchtool::BenchHome home;
    Shown shown(std::make_shared<KQ_MainGuideViewController>());
    ui::ScreenChanges changes;
    frame(state, changes);
}
BENCHMARK(BM_EntryPageFrame)->Unit(benchmark::kMillisecond);

void BM_ListOf50RowsFrame(benchmark::State& state) {
    Shown shown = Shown::list();
    ui::ScreenChanges changes;
    frame(state, changes);
}
BENCHMARK(BM_ListOf50RowsFrame)->Unit(benchmark::kMillisecond);

platform::HttpResult get(const std::string& url) {
    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 30;
    return platform::HttpClient::sendSync(request);
}

// From a change on the screen to the new frame's PNG in a waiting page's
// hands: the long poll answered, then /frame.png fetched, over loopback
// while the main loop runs.
void BM_ChangeToFrameOverLoopback(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    loop.useSystemClock();
    Shown shown = Shown::list();
    auto server = ui::DeviceViewServer::start(0, {});
    if (!server) {
        state.SkipWithError("the view server did not start");
        return;
    }
    const std::string base = server->address();
    auto version = [&](const platform::HttpResult& result) {
        return result.ok() ? platform::Value::parseJSON(result.response->body).value_or(platform::Value())["version"]
                                 .integerValue()
                           : -1;
    };
    auto pending = std::async(std::launch::async, [&] { return get(base + "changes?since=0"); });
    loop.runUntil([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30);
    long long seen = version(pending.get());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto waiting = std::async(std::launch::async, [&] {
            auto changed = get(base + "changes?since=" + std::to_string(seen));
            auto png = get(base + "frame.png");
            return std::make_pair(version(changed), png.ok() ? png.response->body.size() : 0);
        });
        // Let the page's long poll arrive and start waiting.
        loop.runUntil([] { return false; }, 0.02);
        state.ResumeTiming();
        shown.title->setText("changed " + std::to_string(++n));
        loop.runUntil([&] { return waiting.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30);
        const auto [next, bytes] = waiting.get();
        seen = next;
        benchmark::DoNotOptimize(bytes);
    }
    server.reset();
}
BENCHMARK(BM_ChangeToFrameOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
