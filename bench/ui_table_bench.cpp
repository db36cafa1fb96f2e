// Benchmarks of a long list on the UI layer: a 1,000-row table of mixed
// Chinese and Latin text whose row heights come from TextMeasurer (as list
// screens size their cells), reloading it (every height measured, the
// content size computed), scrolling through it a screen at a time (cells
// dequeued, filled and laid out), and drawing a full screen of it — view
// tree to canvas to PNG — with the renderer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/mixed_text_rows.h"

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

// Each benchmark here builds its own Screen, which puts a table inside a navigation controller in
// a key window and feeds it from one NotesSource acting as both data source and delegate. The
// source gives row heights from TextMeasurer, while NoteCell places its label from sizeThatFits,
// so both must agree on font size, text width and padding for a text to fit its row. The
// benchmarks then change the table by a reload or a new content offset. The two render benchmarks
// pass no window to ViewRenderer, so they depend on Screen having made its window key and visible.
constexpr ui::Float kTextWidth = 290;
constexpr ui::Float kPadding = 10;

// A cell with one wrapping label placed from its measured size.
class NoteCell : public ui::TableViewCell {
public:
    NoteCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
        : ui::TableViewCell(style, reuseIdentifier) {
        note = std::make_shared<ui::Label>();
        note->setNumberOfLines(0);
        note->setLineBreakMode(ui::LineBreakMode::WordWrap);
        // Must stay the same size as NotesSource::font, or the row height would be measured for a
        // different text size than the label shows.
        note->setFont(ui::Font::systemFont(14));
        contentView()->addSubview(note);
    }
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        // The width is capped and the height left open, so a long text grows downwards. Measuring
        // on each layout pass gives a reused cell a frame that fits its new text.
        const ui::Size size = note->sizeThatFits({kTextWidth, ui::kFloatMax});
        note->setFrame({15, kPadding, size.width, size.height});
    }
    std::shared_ptr<ui::Label> note;
};

class NotesSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::string> texts = mixedTextRows();
    ui::Font font = ui::Font::systemFont(14);

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(texts.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& ip) override {
        // The cast is unchecked: it relies on Screen registering NoteCell under this same
        // identifier.
        auto cell = std::static_pointer_cast<NoteCell>(table.dequeueReusableCellWithIdentifier("note", ip));
        cell->note->setText(texts[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        const ui::Rect box = ui::TextMeasurer::shared().boundingRect(texts[static_cast<std::size_t>(ip.row)], font,
                                                                   {kTextWidth, ui::kFloatMax});
        // A text measured 34 points high gives a row of 34 + 2 * 10 = 54, which leaves 10 points
        // above the label and 10 below.
        return box.height() + 2 * kPadding;
    }
};

struct Screen {
    // Declared first and so destroyed last: the source is still alive while the table and window
    // members are released.
    std::shared_ptr<NotesSource> source = std::make_shared<NotesSource>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::TableView> table;

    Screen() {
        auto controller = std::make_shared<ui::ViewController>();
        controller->setTitle("通知 Notices");
        table = std::make_shared<ui::TableView>(controller->view()->bounds());
        // The table takes the view's bounds as they are now; the mask lets it follow when the view
        // is resized later inside the navigation controller.
        table->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        table->registerClass<NoteCell>("note");
        table->setDataSource(source);
        table->setDelegate(source);
        controller->view()->addSubview(table);
        window->setBackgroundColor(ui::Color::white());
        window->setRootViewController(std::make_shared<ui::NavigationController>(controller));
        window->makeKeyAndVisible();
        // Laid out here so that the benchmarks start with a table that already has its final
        // bounds.
        window->layoutIfNeeded();
    }
};

void BM_TableReloadMeasuresEveryRow(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.table->reloadData();
        // Layout is timed together with the reload, so work that the reload leaves to the layout
        // pass is counted too.
        screen.window->layoutIfNeeded();
        benchmark::DoNotOptimize(screen.table->contentSize().height);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(screen.source->texts.size()));
}
BENCHMARK(BM_TableReloadMeasuresEveryRow)->Unit(benchmark::kMillisecond);

void BM_TableScrollsThroughAllRows(benchmark::State& state) {
    Screen screen;
    // This is the scroll step, so it must be above zero or the inner loop would not end.
    const ui::Float page = screen.table->bounds().height();
    int64_t screens = 0;
    for (auto _ : state) {
        const ui::Float bottom = screen.table->maximumContentOffset().y;
        // With a page of 500 and a bottom of 1200, the stops are 0, 500 and 1000, which counts as
        // three screens.
        for (ui::Float y = 0; y <= bottom; y += page) {
            screen.table->setContentOffset({0, y});
            screen.window->layoutIfNeeded();
            ++screens;
        }
        // Back to the top, so that the next iteration scrolls the same way from the same place.
        screen.table->setContentOffset({0, 0});
        benchmark::DoNotOptimize(screen.table->visibleCells().size());
    }
    // Items are screens here, not rows as in the reload benchmark, so the two rates can't be
    // compared directly.
    state.SetItemsProcessed(screens);
    state.counters["screens"] = static_cast<double>(screens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TableScrollsThroughAllRows)->Unit(benchmark::kMillisecond);

void BM_RenderTableScreenToPNG(benchmark::State& state) {
    Screen screen;
    screen.table->setContentOffset({0, 2000});
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = ui::ViewRenderer::screenPNG();
        // A failed render counts as 0 bytes and doesn't stop the run, so a png_bytes of 0 means
        // the last timing is not of a real image.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderTableScreenToPNG)->Unit(benchmark::kMillisecond);

// Stops at the list of drawing ops, so the PNG benchmark's extra time over this one is roughly the
// cost of painting and encoding.
void BM_RenderTableScreenToCanvas(benchmark::State& state) {
    Screen screen;
    screen.table->setContentOffset({0, 2000});
    for (auto _ : state) {
        const ui::Canvas canvas = ui::ViewRenderer::renderScreen();
        benchmark::DoNotOptimize(canvas.ops().size());
    }
}
BENCHMARK(BM_RenderTableScreenToCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
