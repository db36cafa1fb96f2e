/*
 * Splits the panel into a state strip above a person box and a time box, leaving one-unit gaps
 * through which the grey background shows as lines.
 */
#include "app/life/school_bus/detail_school_bus_view.h"

#include "app/life/school_bus/time_or_place_view.h"

DetailSchoolBusView::DetailSchoolBusView(const ui::Rect& frame) : ui::View(frame) { detailSchoolBusViewLoad(); }

void DetailSchoolBusView::detailSchoolBusViewLoad() {
    setBackgroundColor(kLineColor);
    const ui::Float w = bounds().width(), h = bounds().height();
    // For a 300 by 120 panel the strip ends at 39 and the lower row starts at 40; the person box
    // ends at 99 and the time box fills 100 to 300.
    schoolBusStateView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h / 3 - 1));
    const ui::Float y = schoolBusStateView_->frame().height() + 1;
    personView_ = std::make_shared<ui::View>(ui::Rect(0, y, w / 3 - 1, h / 3 * 2));
    schoolBusTimeView_ =
        std::make_shared<TimeOrPlaceView>(ui::Rect(personView_->frame().width() + 1, y, w / 3 * 2, h / 3 * 2));
    // The time view is left out of the white fill because its own grey background draws its
    // dividing line.
    for (const auto& box : {schoolBusStateView_, personView_}) {
        box->setBackgroundColor(ui::Color::white());
        addSubview(box);
    }
    addSubview(schoolBusTimeView_);
}
