/*
 * Blends the tab title colour channel by channel, so t = 0.5 gives RGB(89.5, 154.5, 148), and
 * draws random colours from a generator kept per thread.
 */
#include "app/hall/news/qh_common_util.h"

#include <random>

ui::Color QHCommonUtil::titleColor(double t) {
    return ui::Color::rgb(lerp(t, 108, 71), lerp(t, 108, 201), lerp(t, 108, 188));
}

ui::Color QHCommonUtil::getRandomColor() {
    thread_local std::mt19937 random{std::random_device{}()};
    auto part = [] { return static_cast<double>(random() % 99 + 1) / 100; };
    const double red = part(), green = part(), blue = part();
    return ui::Color::rgba(red, green, blue);
}
