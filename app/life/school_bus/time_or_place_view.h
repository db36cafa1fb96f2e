#pragma once

#include <memory>

#include "platform/ui/view.h"

// The school bus's boarding and alighting boxes, one above the other, with
// a grey line between.
class TimeOrPlaceView : public ui::View {
public:
    explicit TimeOrPlaceView(const ui::Rect& frame);

    const std::shared_ptr<ui::View>& upBus() const { return upBus_; }
    const std::shared_ptr<ui::View>& downBus() const { return downBus_; }

private:
    void timeOrPlaceViewLoad();

    std::shared_ptr<ui::View> upBus_;
    std::shared_ptr<ui::View> downBus_;
};
