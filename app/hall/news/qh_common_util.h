#pragma once

#include "platform/ui/color.h"

// Small helpers of the news tabs: the linear blend of their title colours.
class QHCommonUtil {
public:
    // min + (max − min) × t, t not clamped (a drag past the first page
    // gives t above 1).
    static double lerp(double t, double min, double max) { return min + (max - min) * t; }
    // The tab title colour at t: grey RGB(108, 108, 108) at 0, teal
    // RGB(71, 201, 188) at 1, each component clamped to the colour range.
    static ui::Color titleColor(double t);
    // Red, green and blue each (a random number modulo 99, plus 1) / 100.
    static ui::Color getRandomColor();
};
