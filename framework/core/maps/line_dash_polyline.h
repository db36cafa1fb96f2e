#pragma once

#include <memory>

#include "platform/map/overlay.h"

// The overlay of a gap between two legs of a route that do not meet, meant
// to be drawn dashed: a wrapped two-point polyline, whose middle and bounds
// it answers.
class LineDashPolyline : public platform::map::Overlay {
public:
    static std::shared_ptr<LineDashPolyline> initWithPolyline(std::shared_ptr<platform::map::Polyline> polyline) {
        auto made = std::make_shared<LineDashPolyline>();
        made->polyline_ = std::move(polyline);
        return made;
    }

    const std::shared_ptr<platform::map::Polyline>& polyline() const { return polyline_; }
    void setPolyline(std::shared_ptr<platform::map::Polyline> polyline) { polyline_ = std::move(polyline); }

    platform::Coordinate coordinate() const override {
        return polyline_ ? polyline_->coordinate() : platform::Coordinate{};
    }
    platform::map::MapRect boundingMapRect() const override {
        return polyline_ ? polyline_->boundingMapRect() : platform::map::MapRect{};
    }

private:
    std::shared_ptr<platform::map::Polyline> polyline_;
};
