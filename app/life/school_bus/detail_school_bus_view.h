#pragma once

#include <memory>

#include "platform/ui/view.h"

class TimeOrPlaceView;

// The school bus's information panel: a strip for the bus's state, a box
// for a person and the boarding and alighting boxes, with grey lines
// between them. Nothing fills them yet.
class DetailSchoolBusView : public ui::View {
public:
    static constexpr ui::Color kLineColor = ui::Color::rgb(191, 191, 191);

    explicit DetailSchoolBusView(const ui::Rect& frame);

    const std::shared_ptr<ui::View>& schoolBusStateView() const { return schoolBusStateView_; }
    const std::shared_ptr<ui::View>& personView() const { return personView_; }
    const std::shared_ptr<TimeOrPlaceView>& schoolBusTimeView() const { return schoolBusTimeView_; }

private:
    void detailSchoolBusViewLoad();

    std::shared_ptr<ui::View> schoolBusStateView_;
    std::shared_ptr<ui::View> personView_;
    std::shared_ptr<TimeOrPlaceView> schoolBusTimeView_;
};
