// Painting the entry page's canvas (no PNG): the median time of one paint
// onto a fresh full-screen painter, the canvas recorded once beforehand.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/kq_main_guide_view_controller.h"
#include "bench/side_by_side.h"
#include "platform/bundle/settings.h"
#include "platform/store/sandbox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

int main() {
    benchtool::note();
    char pattern[] = "/tmp/vimbo-paint-bench-XXXXXX";
    std::string home = ::mkdtemp(pattern) ? pattern : "/tmp";
    const char* argv[] = {"bench", "--home", home.c_str()};
    platform::Sandbox::setUp(3, argv);
    platform::Settings::shared().reload();

    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->setRootViewController(std::make_shared<KQ_MainGuideViewController>());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    ui::Canvas canvas = ui::ViewRenderer::renderScreen();
    ui::Size size = ui::Screen::main().bounds().size;

    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        ui::Painter painter(size);
        auto start = std::chrono::steady_clock::now();
        painter.paint(canvas);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-52s ours %11.1f us per paint (median of %zu; first %.1f us)\n", "paint the entry page's canvas",
                benchtool::medianOf(times) * 1e6, times.size(), times.front() * 1e6);
    std::filesystem::remove_all(home);
    return 0;
}
