/*
 * Stacks two white boxes on a grey background, which shows between them as a line.
 */
#include "app/life/school_bus/time_or_place_view.h"

#include "app/life/school_bus/detail_school_bus_view.h"

TimeOrPlaceView::TimeOrPlaceView(const ui::Rect& frame) : ui::View(frame) { timeOrPlaceViewLoad(); }

void TimeOrPlaceView::timeOrPlaceViewLoad() {
    setBackgroundColor(DetailSchoolBusView::kLineColor);
    const ui::Float w = bounds().width(), h = bounds().height();
    // At height 80 the upper box ends at 39.5 and the lower one starts at 40.5, leaving a line one
    // unit thick.
    const ui::Float upper = h * 0.5 - 0.5;
    upBus_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, upper));
    downBus_ = std::make_shared<ui::View>(ui::Rect(0, upper + 1, w, upper + 0.5));
    for (const auto& box : {upBus_, downBus_}) {
        box->setBackgroundColor(ui::Color::white());
        addSubview(box);
    }
}
