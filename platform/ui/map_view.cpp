#include "platform/ui/map_view.h"

#include <cmath>
#include <numbers>

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"

namespace ui {

namespace {

constexpr Float kPinRadius = 5;
constexpr Color kGroundColor = Color::rgb(236, 232, 222);
constexpr Color kGridColor = Color::rgb(214, 208, 196);
constexpr Color kPinColor = Color::rgb(220, 60, 50);
constexpr Color kUserColor = Color::rgb(40, 120, 230);

double worldSize(double zoom) { return 256.0 * std::exp2(zoom); }

double mercatorX(double longitude) { return (longitude + 180.0) / 360.0; }

double mercatorY(double latitude) {
    const double clamped = std::clamp(latitude, -85.05112878, 85.05112878);
    const double s = std::sin(clamped * std::numbers::pi / 180.0);
    return 0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi);
}

}  // namespace

MapView::MapView(const Rect& frame) : View(frame) {
    state_ = platform::MapViewState::create(frame.width() > 0 ? frame.width() : 320,
                                            frame.height() > 0 ? frame.height() : 568);
    setClipsToBounds(true);
}

MapView::~MapView() {
    state_->setDelegate({});
    state_->setShowsUserLocation(false);
}

void MapView::boundsSizeDidChange(Size oldSize) {
    View::boundsSizeDidChange(oldSize);
    state_->setSize(bounds().width(), bounds().height());
}

Point MapView::pointForCoordinate(const platform::Coordinate& coordinate) const {
    const double world = worldSize(state_->zoomLevel());
    const platform::Coordinate centre = state_->centerCoordinate();
    const double dx = (mercatorX(coordinate.longitude) - mercatorX(centre.longitude)) * world;
    const double dy = (mercatorY(coordinate.latitude) - mercatorY(centre.latitude)) * world;
    return {bounds().width() / 2 + dx, bounds().height() / 2 + dy};
}

void MapView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    const Rect area(0, 0, bounds().width(), bounds().height());
    canvas.fillRect(area, kGroundColor);
    // Grid lines every 0.01° at city zooms, coarser further out.
    const platform::CoordinateRegion region = state_->region();
    double step = 0.01;
    while (step < 90 && region.span.longitudeDelta / step > 12) step *= 10;
    const double west = region.center.longitude - region.span.longitudeDelta / 2;
    const double north = region.center.latitude + region.span.latitudeDelta / 2;
    for (double lon = std::ceil(west / step) * step; lon < west + region.span.longitudeDelta; lon += step) {
        const Float x = pointForCoordinate({region.center.latitude, lon}).x;
        canvas.fillRect(Rect(x, 0, 1, area.height()), kGridColor);
    }
    for (double lat = std::floor(north / step) * step; lat > north - region.span.latitudeDelta; lat -= step) {
        const Float y = pointForCoordinate({lat, region.center.longitude}).y;
        canvas.fillRect(Rect(0, y, area.width(), 1), kGridColor);
    }
    auto dot = [&](const platform::Coordinate& where, const Color& colour) {
        const Point p = pointForCoordinate(where);
        canvas.setFillColor(colour);
        canvas.fillPath(Path::ellipse(Rect(p.x - kPinRadius, p.y - kPinRadius, 2 * kPinRadius, 2 * kPinRadius)));
    };
    for (const auto& pin : state_->annotations())
        if (pin) dot(pin->coordinate, kPinColor);
    if (state_->showsUserLocation())
        if (auto user = state_->userLocation()) dot(user->coordinate, kUserColor);
}

}  // namespace ui
