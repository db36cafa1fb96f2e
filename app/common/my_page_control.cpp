/*
 * Scales the control down when its dots outgrow the original width, checked again whenever touch
 * tracking ends.
 */
#include "app/common/my_page_control.h"

MyPageControl::MyPageControl(const ui::Rect& frame)
    : ui::PageControl(frame), originFrameWidth_(static_cast<float>(frame.size.width)) {}

void MyPageControl::updateDots() {
    const ui::Float needed = sizeForNumberOfPages(numberOfPages()).width;
    const ui::Float origin = originFrameWidth_;
    if (origin > 0 && needed > origin) {
        // Width 100 with 125 needed gives 0.8; a zero width never gets here.
        const ui::Float factor = origin / needed;
        setTransform(ui::AffineTransform::makeScale(factor, factor));
    }
}

void MyPageControl::endTracking(const ui::Touch* touch, const ui::Event* event) {
    ui::PageControl::endTracking(touch, event);
    updateDots();
}
