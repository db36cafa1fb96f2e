// Benchmarks of the UI layer's text and drawing: measuring 1,000 rows of
// mixed Chinese and Latin text (single-line sizes and rects wrapped at a
// 290-point width, as list cells measure them), and painting a full
// 320 × 568 screen at scale 2 with about 30 text and rectangle ops to PNG.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/mixed_text_rows.h"
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"
#include "platform/ui/text_measurer.h"

namespace {

// The two measuring benchmarks go through all rows on each iteration with the shared TextMeasurer
// and sum the results, which keeps every measurement in use. The two painting benchmarks draw one
// canvas from screenCanvas, built before the timed loop, so recording the ops is not part of their
// figures. One of them also encodes a PNG and the other stops after painting, so the gap between
// them is about the cost of encoding.
void BM_SingleLineSizes(benchmark::State& state) {
    const std::vector<std::string> texts = mixedTextRows();
    const ui::Font font = ui::Font::systemFont(15);
    ui::TextMeasurer& measurer = ui::TextMeasurer::shared();
    for (auto _ : state) {
        ui::Float total = 0;
        for (const std::string& text : texts) total += measurer.sizeOfLine(text, font).width;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_SingleLineSizes)->Unit(benchmark::kMillisecond);

void BM_WrappedRects(benchmark::State& state) {
    const std::vector<std::string> texts = mixedTextRows();
    const ui::Font font = ui::Font::systemFont(14);
    ui::TextMeasurer& measurer = ui::TextMeasurer::shared();
    for (auto _ : state) {
        ui::Float total = 0;
        for (const std::string& text : texts)
            total += measurer.boundingRect(text, font, ui::Size{290, ui::kFloatMax}).height();
        benchmark::DoNotOptimize(total);
    }
    // One item is one row, so the rate reads as rows measured per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_WrappedRects)->Unit(benchmark::kMillisecond);

// A list screen: navigation bar, then cells of a title, a wrapped detail
// line and a separator.
ui::Canvas screenCanvas() {
    // Needs at least 109 rows: the titles use rows 0 to 8 and the detail lines rows 100 to 108.
    const std::vector<std::string> texts = mixedTextRows();
    ui::Canvas canvas;
    canvas.fillRect(ui::Rect{0, 0, 320, 568}, ui::Color::groupTableViewBackground());
    canvas.fillRect(ui::Rect{0, 0, 320, 64}, ui::Color::hex(0x47C9BC));
    canvas.drawText("城市服务 City services", ui::Rect{0, 32, 320, 22}, ui::Font::boldSystemFont(18), ui::Color::white(),
                    ui::TextAlignment::Center);
    ui::Float y = 64;
    // Nine cells of 54 points run from 64 to 550 and leave 18 points of background below; a tenth
    // would end at 604, past the screen's 568.
    for (int i = 0; i < 9; ++i) {
        canvas.fillRect(ui::Rect{0, y, 320, 54}, ui::Color::white());
        canvas.drawText(texts[static_cast<std::size_t>(i)], ui::Rect{15, y + 6, 290, 20}, ui::Font::systemFont(15),
                        ui::Color::black(), ui::TextAlignment::Left, ui::LineBreakMode::TruncateTail, 1);
        canvas.drawText(texts[static_cast<std::size_t>(i + 100)], ui::Rect{15, y + 28, 290, 20},
                        ui::Font::systemFont(12), ui::Color::gray(), ui::TextAlignment::Left,
                        ui::LineBreakMode::TruncateTail, 1);
        // The separator takes the cell's last half point, 53.5 to 54, which is one pixel at scale
        // 2, and runs from 15 to the right edge at 320. It comes after the cell's white fill,
        // which would otherwise cover it.
        canvas.fillRect(ui::Rect{15, y + 53.5, 305, 0.5}, ui::Color::lightGray());
        y += 54;
    }
    return canvas;
}

void BM_PaintScreenToPNG(benchmark::State& state) {
    const ui::Canvas canvas = screenCanvas();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new painter for each iteration starts from an empty surface, so its set-up is timed as
        // well. At scale 2 the surface is 640 by 1136 pixels.
        ui::Painter painter(ui::Size{320, 568}, 2);
        painter.paint(canvas);
        const auto png = painter.pngData();
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    // screenCanvas makes 3 drawing calls for the background and bar and 4 for each of 9 cells, 39
    // in all.
    state.counters["ops"] = static_cast<double>(canvas.ops().size());
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintScreenToPNG)->Unit(benchmark::kMillisecond);

void BM_PaintScreenOnly(benchmark::State& state) {
    const ui::Canvas canvas = screenCanvas();
    for (auto _ : state) {
        ui::Painter painter(ui::Size{320, 568}, 2);
        painter.paint(canvas);
        // No result is read from the painter here, so this barrier makes the compiler treat the
        // painted memory as used and keep the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintScreenOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
