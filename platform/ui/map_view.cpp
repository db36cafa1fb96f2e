/*
 * Puts a map state on screen. The state's observer calls stateChanged, which applies a selection
 * at once and marks the view for layout or redrawing. Layout turns annotations near the bounds
 * into subviews, drawn from and returned to reuse queues, while draw paints the base map, overlays
 * and user's mark on the canvas; both project through the one state, so pins and painted map
 * agree. News about pins is posted to the main run loop and checked again there, whereas views and
 * renderers are asked of the delegate on the spot.
 */
#include "platform/ui/map_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "platform/runtime/run_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/map/map_projector.h"

namespace ui {

namespace {

using platform::map::Annotation;
using platform::map::Overlay;

// Views stand this far beyond the bounds before they are made, so that a
// pin whose point is just off the edge still shows its head.
constexpr Float kSightMargin = 64;
constexpr std::size_t kReuseLimit = 64;
constexpr Color kUserBlue = Color::rgb(40, 120, 230);
constexpr Color kAccuracyFill = Color::rgb(40, 120, 230, 0.15);
constexpr Color kAccuracyEdge = Color::rgb(40, 120, 230, 0.45);

}  // namespace

MapView::MapView(const Rect& frame) : View(frame) {
    // Each missing side is replaced on its own, so a frame of 200 by 0 gives the state 200 by 568
    // until the bounds change.
    state_ = platform::MapViewState::create(frame.width() > 0 ? frame.width() : 320,
                                            frame.height() > 0 ? frame.height() : 568);
    // The state lives with this view; the destructor takes the observer back.
    state_->setObserver([this](platform::MapViewState::Change change) { stateChanged(change); });
    setClipsToBounds(true);
}

// state() hands out shared ownership, so the state may outlive the view. The observer captures a
// bare this and goes first, so that nothing the later calls change can reach a view being
// destroyed.
MapView::~MapView() {
    state_->setObserver({});
    state_->setDelegate({});
    state_->setShowsUserLocation(false);
}

// The cast comes before the move, which empties the pointer. A delegate that is no MapViewDelegate
// leaves viewDelegate_ empty: the state still gets it, while the view falls back to default pins.
void MapView::setDelegate(std::weak_ptr<platform::MapViewStateDelegate> delegate) {
    viewDelegate_ = std::dynamic_pointer_cast<MapViewDelegate>(delegate.lock());
    state_->setDelegate(std::move(delegate));
}

std::shared_ptr<MapViewDelegate> MapView::viewDelegate() const { return viewDelegate_.lock(); }

std::shared_ptr<const platform::map::CityMap> MapView::cityMap() const {
    return city_ ? city_ : platform::map::CityMap::shared();
}

// The state projects with its own copy of the size. If a view grew from 320 to 400 wide without
// this, its centre would stay at x 160 instead of 200.
void MapView::boundsSizeDidChange(Size oldSize) {
    View::boundsSizeDidChange(oldSize);
    state_->setSize(bounds().width(), bounds().height());
}

std::optional<Point> MapView::pointForCoordinate(const platform::Coordinate& coordinate) const {
    auto p = state_->pointForCoordinate(coordinate);
    if (!p) return std::nullopt;
    return Point{p->x, p->y};
}

platform::Coordinate MapView::coordinateForPoint(Point point) const { return state_->coordinateForPoint({point.x, point.y}); }

void MapView::stateChanged(platform::MapViewState::Change change) {
    using Change = platform::MapViewState::Change;
    switch (change) {
        case Change::Selection: applySelection(); break;
        case Change::Overlays:
            // An overlay removed and added again is asked for a new renderer. The accuracy circle
            // is spared by name because it is fetched apart from overlays().
            std::erase_if(renderers_, [this](const auto& entry) {
                auto overlay = entry.second.overlay.lock();
                if (!overlay) return true;
                if (overlay == state_->userAccuracyCircle()) return false;
                const auto& all = state_->overlays();
                return std::find(all.begin(), all.end(), overlay) == all.end();
            });
            break;
        case Change::Region:
        case Change::Annotations:
        case Change::UserLocation: setNeedsLayout(); break;
        case Change::Switches: break;
    }
    setNeedsDisplay();
}

// Posted, so that the delegate hears the news after the layout or selection change that caused it.
// The closure holds weak pointers and keeps nothing alive; a view recycled in the meantime has
// lost its superview, and its news is dropped.
template <typename Report>
void MapView::report(const std::shared_ptr<AnnotationView>& view, Report report) {
    std::weak_ptr<View> weakMap = self();
    std::weak_ptr<AnnotationView> weakView = view;
    std::weak_ptr<MapViewDelegate> then = viewDelegate_;
    platform::RunLoop::main().post([weakMap, weakView, then, report] {
        auto map = std::static_pointer_cast<MapView>(weakMap.lock());
        auto view = weakView.lock();
        if (!map || !view || view->superview().get() != map.get()) return;
        // Only the delegate of the moment, while it stays the delegate.
        auto delegate = then.lock();
        if (delegate && delegate == map->viewDelegate()) report(*map, *delegate, *view);
    });
}

// shownSelected_ is what the views show, so a repeated notice changes nothing. It is updated even
// when the annotation has no view, because layoutSubviews compares against it when making one.
void MapView::applySelection() {
    const auto& now = state_->selectedAnnotation();
    if (now == shownSelected_) return;
    const bool animated = state_->selectionAnimated();
    if (shownSelected_)
        if (auto it = views_.find(shownSelected_.get()); it != views_.end()) {
            it->second->setSelected(false, animated);
            report(it->second, [](MapView& m, MapViewDelegate& d, AnnotationView& v) { d.mapViewDidDeselectAnnotationView(m, v); });
        }
    shownSelected_ = now;
    if (!now) return;
    // A view made for it later is selected as it is made.
    if (auto it = views_.find(now.get()); it != views_.end()) {
        it->second->setSelected(true, animated);
        bringSubviewToFront(it->second);
        report(it->second, [](MapView& m, MapViewDelegate& d, AnnotationView& v) { d.mapViewDidSelectAnnotationView(m, v); });
    }
}

// Takes the view recycled last and removes it from the queue, so that it cannot be handed out
// twice.
std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty()) return nullptr;
    auto view = it->second.back();
    it->second.pop_back();
    return view;
}

// Asks the delegate, then the queue of default pins, then makes a new pin. The annotation is set
// in each case, since layoutSubviews treats a view whose annotation differs from its key as stale.
std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<Annotation>& annotation) {
    std::shared_ptr<AnnotationView> view;
    if (auto delegate = viewDelegate()) view = delegate->mapViewViewForAnnotation(*this, annotation);
    if (!view) view = dequeueReusableAnnotationViewWithIdentifier(kDefaultPinIdentifier);
    if (!view) view = std::make_shared<PinAnnotationView>(annotation, kDefaultPinIdentifier);
    view->setAnnotation(annotation);
    return view;
}

// The caller must erase the entry in views_ itself. A view without an identifier, or one that
// finds 64 others queued under its own, is let go.
void MapView::recycle(const std::shared_ptr<AnnotationView>& view) {
    view->removeFromSuperview();
    view->prepareForReuse();
    if (view->reuseIdentifier().empty()) return;
    auto& queue = reuse_[view->reuseIdentifier()];
    if (queue.size() < kReuseLimit) queue.push_back(view);
}

// With an offset of (0, -16), a point at (100, 200) puts the centre at (100, 184), so a view 32
// high touches the point with its lower edge.
void MapView::place(AnnotationView& view, Point point) {
    const Offset offset = view.centerOffset();
    view.setCenter({point.x + offset.horizontal, point.y + offset.vertical});
}

// Brings views_ in line with the state in three loops: the first drops views out of sight or
// stale, the second those whose annotation has left the state, the third makes the missing ones
// and places all in sight.
void MapView::layoutSubviews() {
    View::layoutSubviews();
    const Rect sight = bounds().inset(-kSightMargin, -kSightMargin);
    // A copy: a delegate asked for a view may change the annotations.
    const auto annotations = state_->annotations();
    std::vector<std::pair<std::shared_ptr<Annotation>, Point>> inSight;
    std::unordered_set<const Annotation*> present;
    // Views leave first, so that the pins coming into sight find them in
    // the reuse queues.
    for (const auto& annotation : annotations) {
        const auto at = state_->pointForCoordinate(annotation->coordinate);
        auto it = views_.find(annotation.get());
        // The key is a bare address, which another annotation may come to occupy; the view's own
        // annotation tells them apart. A stale view goes even when its pin is in sight, and the
        // last loop makes another.
        const bool stale = it != views_.end() && it->second->annotation() != annotation;
        if (at && sight.contains({at->x, at->y})) {
            present.insert(annotation.get());
            inSight.emplace_back(annotation, Point{at->x, at->y});
        }
        if (it != views_.end() && (stale || !present.count(annotation.get()))) {
            recycle(it->second);
            views_.erase(it);
        }
    }
    // The annotation behind a leftover key may be destroyed, so the key is only compared, not
    // dereferenced.
    for (auto it = views_.begin(); it != views_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = views_.erase(it);
    }
    std::vector<std::shared_ptr<AnnotationView>> added;
    for (const auto& [annotation, at] : inSight) {
        auto it = views_.find(annotation.get());
        std::shared_ptr<AnnotationView> view = it != views_.end() ? it->second : nullptr;
        const bool made = !view;
        if (made) {
            view = makeView(annotation);
            views_[annotation.get()] = view;
            addSubview(view);
            added.push_back(view);
            // A selected pin that leaves sight and returns gets its view anew, and is reported as
            // selected again.
            if (annotation == shownSelected_) {
                view->setSelected(true, false);
                report(view, [](MapView& m, MapViewDelegate& d, AnnotationView& v) { d.mapViewDidSelectAnnotationView(m, v); });
            }
        }
        place(*view, at);
        // Only a view made in this pass drops. In a view 568 high, a pin bound for y 300 starts at
        // -268.
        if (auto pin = std::dynamic_pointer_cast<PinAnnotationView>(view); made && pin && pin->animatesDrop()) {
            // Falls from above the view into its place.
            const Point end = pin->center();
            pin->setCenter({end.x, end.y - bounds().height()});
            View::animate(0.3, [pin, end] { pin->setCenter(end); });
        }
    }
    // Comes after the loop, so that views added there do not cover the selected pin.
    if (shownSelected_)
        if (auto it = views_.find(shownSelected_.get()); it != views_.end()) bringSubviewToFront(it->second);
    if (added.empty()) return;
    std::weak_ptr<View> weakMap = self();
    std::vector<std::weak_ptr<AnnotationView>> weakViews(added.begin(), added.end());
    std::weak_ptr<MapViewDelegate> then = viewDelegate_;
    // One call covers the whole pass. Views recycled before it runs are left out, and with none
    // left or another delegate set there is no call.
    platform::RunLoop::main().post([weakMap, weakViews, then] {
        auto map = std::static_pointer_cast<MapView>(weakMap.lock());
        if (!map || then.lock() != map->viewDelegate()) return;
        std::vector<std::shared_ptr<AnnotationView>> views;
        for (const auto& weak : weakViews)
            if (auto view = weak.lock(); view && view->superview().get() == map.get()) views.push_back(view);
        if (auto delegate = map->viewDelegate(); delegate && !views.empty()) delegate->mapViewDidAddAnnotationViews(*map, views);
    });
}

// Changes of the state reach views_ only in layoutSubviews, so a pending layout must run before
// the lookup.
std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<Annotation>& annotation) {
    layoutIfNeeded();
    auto it = views_.find(annotation.get());
    return it != views_.end() ? it->second : nullptr;
}

std::vector<std::shared_ptr<AnnotationView>> MapView::annotationViews() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<AnnotationView>> out;
    for (const auto& annotation : state_->annotations())
        if (auto it = views_.find(annotation.get()); it != views_.end()) out.push_back(it->second);
    return out;
}

// A null answer is kept too, so an overlay without a renderer is not asked about at each draw. The
// weak pointer guards against a reused address: a new overlay under an old key fails the
// comparison and gets its own entry.
std::shared_ptr<OverlayRenderer> MapView::rendererForOverlay(const std::shared_ptr<Overlay>& overlay) {
    if (!overlay) return nullptr;
    if (auto it = renderers_.find(overlay.get()); it != renderers_.end() && it->second.overlay.lock() == overlay)
        return it->second.renderer;
    std::shared_ptr<OverlayRenderer> renderer;
    if (auto delegate = viewDelegate()) renderer = delegate->mapViewRendererForOverlay(*this, overlay);
    renderers_[overlay.get()] = {overlay, renderer};
    return renderer;
}

// Sets up the base map as draw does, so that the names fit the same projection and zoom. The local
// city keeps the map alive for as long as the BaseMap made from it.
BaseMap::Names MapView::visibleNames() const {
    MapProjector projector(*state_);
    auto city = cityMap();
    return BaseMap(*city, projector, state_->zoomLevel()).visibleNames(bounds());
}

bool MapView::showsUserDot() const {
    const auto& mark = state_->userLocationAnnotation();
    if (!state_->showsUserLocation() || !mark->location) return false;
    auto at = pointForCoordinate(mark->coordinate);
    return at && bounds().contains(*at);
}

// The order of calls is the stacking order, later ones painting over earlier ones. One projector
// serves them from the ground to the user's mark, which keeps them aligned.
void MapView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    const Rect area(0, 0, bounds().width(), bounds().height());
    const MapProjector projector(*state_);
    const auto city = cityMap();
    const BaseMap base(*city, projector, state_->zoomLevel());
    base.drawGround(canvas, area);
    base.drawAreas(canvas);
    base.drawRoads(canvas);
    if (state_->showTraffic())
        if (auto traffic = traffic_ ? traffic_ : platform::map::TrafficSource::shared()) {
            // The corners of what is in sight, whatever the map's rotation.
            double south = 90, north = -90, west = 180, east = -180;
            // The box starts inside out, so the first corner sets all four limits and the others
            // widen it.
            for (const Point corner : {Point(0, 0), Point(area.width(), 0), Point(0, area.height()),
                                       Point(area.width(), area.height())}) {
                const auto at = coordinateForPoint(corner);
                south = std::min(south, at.latitude);
                north = std::max(north, at.latitude);
                west = std::min(west, at.longitude);
                east = std::max(east, at.longitude);
            }
            // Comparisons with NaN are false, so corners that come out as NaN leave the box inside
            // out. The source is then told no region, but its traffic is still drawn.
            if (south <= north && west <= east) traffic->regionInSight({south, west}, {north, east});
            base.drawTraffic(canvas, *traffic);
        }
    drawOverlays(canvas, projector, platform::map::OverlayLevel::AboveRoads);
    base.drawLabels(canvas, area);
    drawOverlays(canvas, projector, platform::map::OverlayLevel::AboveLabels);
    drawUserLocation(canvas, projector);
    if (state_->showsCompass()) drawCompass(canvas);
    if (state_->showsScale()) drawScale(canvas);
}

// Culling comes before the renderer lookup, so drawing does not ask the delegate about an overlay
// until it comes into sight. One without a renderer is not drawn.
void MapView::drawOverlays(Canvas& canvas, const MapProjector& projector, platform::map::OverlayLevel level) {
    // A copy: a delegate asked for a renderer may change the overlays.
    const auto overlays = state_->overlays();
    for (const auto& overlay : overlays) {
        if (state_->levelOf(*overlay) != level || !overlay->boundingMapRect().intersects(projector.cullRect())) continue;
        if (auto renderer = rendererForOverlay(overlay)) renderer->draw(canvas, projector);
    }
}

// Paints from the bottom up: accuracy circle, heading cone, white disc, blue disc. The radii of 9
// and 6.5 leave a white ring 2.5 points wide.
void MapView::drawUserLocation(Canvas& canvas, const MapProjector& projector) {
    const auto& mark = state_->userLocationAnnotation();
    if (!state_->showsUserLocation() || !mark->location) return;
    const auto mapPoint = platform::map::mapPointForCoordinate(mark->coordinate);
    if (!mapPoint) return;
    const Point at = projector(*mapPoint);
    if (state_->accuracyCircleShown())
        if (auto circle = state_->userAccuracyCircle()) {
            if (state_->customizeUserLocationAccuracyCircleRepresentation()) {
                if (auto renderer = rendererForOverlay(circle)) renderer->draw(canvas, projector);
            } else {
                // Metres become map points, then view points: 50 m at 0.1 m per map point are 500
                // map points, and a scale of 0.08 makes that a radius of 40. At 8 or less the
                // circle would vanish under the white disc.
                const double r = circle->radius() / platform::map::metersPerMapPoint(mark->coordinate.latitude) * projector.scale();
                if (r > 8) {
                    const Path disc = Path::ellipse(Rect(at.x - r, at.y - r, 2 * r, 2 * r));
                    canvas.setFillColor(kAccuracyFill);
                    canvas.fillPath(disc);
                    canvas.setStrokeColor(kAccuracyEdge);
                    canvas.setLineWidth(1);
                    canvas.strokePath(disc);
                }
            }
        }
    if (mark->heading) {
        // A cone in the direction the device faces, turned with the map.
        const double angle = (*mark->heading + projector.rotation() - 90) * std::numbers::pi / 180;
        auto towards = [&](double turn, double length) {
            return Point{at.x + length * std::cos(angle + turn), at.y + length * std::sin(angle + turn)};
        };
        Path cone;
        // The tip lies 20 points out, while the base corners sit on the rim of the white disc, so
        // the cone seems to grow from it.
        cone.moveTo(towards(0, 20));
        cone.lineTo(towards(0.45, 9));
        cone.lineTo(towards(-0.45, 9));
        cone.close();
        canvas.setFillColor(kUserBlue);
        canvas.fillPath(cone);
    }
    canvas.setFillColor(Color::white());
    canvas.fillPath(Path::ellipse(Rect(at.x - 9, at.y - 9, 18, 18)));
    canvas.setFillColor(kUserBlue);
    canvas.fillPath(Path::ellipse(Rect(at.x - 6.5, at.y - 6.5, 13, 13)));
}

void MapView::drawCompass(Canvas& canvas) {
    constexpr Float kSize = 30;
    const Point c{bounds().width() - 12 - kSize / 2, 12 + kSize / 2};
    canvas.setFillColor(Color::withWhite(1, 0.92));
    canvas.fillPath(Path::ellipse(Rect(c.x - kSize / 2, c.y - kSize / 2, kSize, kSize)));
    canvas.setStrokeColor(Color::rgb(180, 180, 180));
    canvas.setLineWidth(1);
    canvas.strokePath(Path::ellipse(Rect(c.x - kSize / 2, c.y - kSize / 2, kSize, kSize)));
    // The needle: red towards north, grey towards south.
    const double north = (state_->rotationDegree() - 90) * std::numbers::pi / 180;
    auto at = [&](double angle, double length) { return Point{c.x + length * std::cos(angle), c.y + length * std::sin(angle)}; };
    Path red, grey;
    red.moveTo(at(north, 11));
    red.lineTo(at(north + std::numbers::pi / 2, 4));
    red.lineTo(at(north - std::numbers::pi / 2, 4));
    red.close();
    grey.moveTo(at(north + std::numbers::pi, 11));
    grey.lineTo(at(north + std::numbers::pi / 2, 4));
    grey.lineTo(at(north - std::numbers::pi / 2, 4));
    grey.close();
    canvas.setFillColor(Color::rgb(220, 50, 40));
    canvas.fillPath(red);
    canvas.setFillColor(Color::rgb(150, 150, 150));
    canvas.fillPath(grey);
}

// Metres per map point vary with latitude, so the bar holds for the centre of the map.
void MapView::drawScale(Canvas& canvas) {
    const double metersPerPoint =
        platform::map::metersPerMapPoint(state_->centerCoordinate().latitude) * state_->mapPointsPerPoint();
    // Written as a negation so that NaN is turned away too.
    if (!(metersPerPoint > 0)) return;
    // The longest round length that fits in 100 points.
    double length = 1;
    // At 3 m per point, 300 m fit: 100 and 200 pass, but 500 would take 167 points. The length
    // becomes 200 and the bar about 67 points wide.
    for (double step : {1.0, 2.0, 5.0})
        for (double magnitude = 1; magnitude <= 1e7; magnitude *= 10)
            if (step * magnitude / metersPerPoint <= 100) length = std::max(length, step * magnitude);
    const Float width = static_cast<Float>(length / metersPerPoint);
    const Float x = 10;
    const Float y = bounds().height() - 14;
    Path bar;
    bar.moveTo({x, y - 4});
    bar.lineTo({x, y});
    bar.lineTo({x + width, y});
    bar.lineTo({x + width, y - 4});
    canvas.setStrokeColor(Color::rgb(60, 60, 60));
    canvas.setLineWidth(1.5);
    canvas.strokePath(bar);
    const std::string text = length >= 1000 ? std::to_string(static_cast<long long>(length / 1000)) + " km"
                                            : std::to_string(static_cast<long long>(length)) + " m";
    canvas.drawText(text, Rect(x + 2, y - 16, 80, 14), Font::systemFont(10), Color::rgb(60, 60, 60));
}

// The pin itself changes when the state's notice reaches applySelection. The copied pointer keeps
// the annotation alive while the state gives up its own.
void MapView::touchesEnded(const TouchSet&, const Event&) {
    // A tap on the map itself, beside every pin, closes the bubble.
    if (auto selected = state_->selectedAnnotation()) state_->deselectAnnotation(selected, true);
}

}  // namespace ui
