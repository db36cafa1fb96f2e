/*
 * Shows a map annotation as an image or a drawn pin, with a callout bubble while it is selected. A
 * touch doesn't select the view directly but asks the map's state to select the annotation;
 * setSelected() then builds or removes the bubble. The bubble is a subview standing above the
 * view's bounds, so hit testing has to look there as well.
 */
#include "platform/ui/map/annotation_view.h"

#include "platform/ui/canvas.h"
#include "platform/ui/map/callout_view.h"
#include "platform/ui/map_view.h"

namespace ui {

AnnotationView::AnnotationView(std::shared_ptr<platform::map::Annotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setAnnotation(std::shared_ptr<platform::map::Annotation> annotation) {
    annotation_ = std::move(annotation);
}

// The view takes the image's size around its present centre: centred on (100, 50), a 20 by 30
// image gives the frame (90, 35, 20, 30). No image shrinks it to nothing.
void AnnotationView::setImage(ImagePtr image) {
    image_ = std::move(image);
    const Size size = image_ ? image_->size() : Size{0, 0};
    const Point centre = center();
    setFrame({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
    setNeedsDisplay();
}

void AnnotationView::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    // The old bubble goes first in every case, so selecting twice never stacks two, and a new one
    // picks up the current title and accessories.
    if (callout_) {
        callout_->removeFromSuperview();
        callout_.reset();
    }
    if (!selected || !canShowCallout_ || !annotation_ || annotation_->title.empty()) return;
    callout_ = std::make_shared<CalloutView>(annotation_->title, annotation_->subtitle, leftAccessory_, rightAccessory_);
    const Rect box = callout_->frame();
    // Centred over the view with its bottom edge on the view's top, before the offset. A 100 by 40
    // bubble over a view 32 wide starts at (-34, -40).
    callout_->setFrame({bounds().width() / 2 + calloutOffset_.horizontal - box.width() / 2,
                        calloutOffset_.vertical - box.height(), box.width(), box.height()});
    addSubview(callout_);
}

// Clears the selection and its bubble; the annotation and image stay until they are set anew.
void AnnotationView::prepareForReuse() { setSelected(false, false); }

void AnnotationView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    if (image_) canvas.drawImage(image_, bounds());
}

// The bubble is asked first, with the point in its own coordinates. Hidden and interaction states
// are tested here because this path returns before View::hitTest() runs.
std::shared_ptr<View> AnnotationView::hitTest(Point point, const Event* event) {
    // The bubble stands outside the view's bounds.
    if (callout_ && !isHidden() && isUserInteractionEnabled())
        if (auto hit = callout_->hitTest(callout_->convertPointFromView(point, this), event)) return hit;
    return View::hitTest(point, event);
}

void AnnotationView::touchesEnded(const TouchSet&, const Event&) {
    if (!enabled_ || !annotation_) return;
    // Works only when the map is the direct superview; under another parent the touch does
    // nothing.
    if (auto map = std::dynamic_pointer_cast<MapView>(superview())) map->state()->selectAnnotation(annotation_, true);
}

namespace {

Color pinColour(PinAnnotationColor color) {
    switch (color) {
        case PinAnnotationColor::Green: return Color::rgb(60, 170, 70);
        case PinAnnotationColor::Purple: return Color::rgb(150, 80, 200);
        case PinAnnotationColor::Red: break;
    }
    // Red, and a value outside the enum, end up here.
    return Color::rgb(220, 60, 50);
}

}  // namespace

PinAnnotationView::PinAnnotationView(std::shared_ptr<platform::map::Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setFrame({0, 0, kWidth, kHeight});
    // The tip, at the bottom middle, stands on the point.
    setCenterOffset({0, -kHeight / 2});
    setCanShowCallout(true);
}

void PinAnnotationView::setPinColor(PinAnnotationColor color) {
    pinColor_ = color;
    setNeedsDisplay();
}

void PinAnnotationView::draw(Canvas& canvas, const Rect& rect) {
    AnnotationView::draw(canvas, rect);
    // An image set on the pin has been drawn by the base class and takes the place of the pin
    // shape.
    if (image()) return;
    const Float w = bounds().width();
    const Float h = bounds().height();
    // The margin of 1 leaves room for the outline. At a width of 32, r is 15 and the head spans 1
    // to 31 both ways.
    const Float r = w / 2 - 1;
    // The needle, then the head with its shine.
    Path needle;
    // The needle starts inside the head, at 24 for an r of 15, and is filled first so that the
    // head covers its blunt top.
    needle.moveTo({w / 2 - 1.5, r * 1.6});
    needle.lineTo({w / 2, h});
    needle.lineTo({w / 2 + 1.5, r * 1.6});
    needle.close();
    canvas.setFillColor(Color::rgb(90, 90, 90));
    canvas.fillPath(needle);
    canvas.setFillColor(pinColour(pinColor_));
    canvas.fillPath(Path::ellipse(Rect(w / 2 - r, 1, 2 * r, 2 * r)));
    canvas.setStrokeColor(Color::withWhite(0, 0.35));
    canvas.setLineWidth(1);
    canvas.strokePath(Path::ellipse(Rect(w / 2 - r, 1, 2 * r, 2 * r)));
    canvas.setFillColor(Color::withWhite(1, 0.8));
    canvas.fillPath(Path::ellipse(Rect(w / 2 - r / 2, 1 + r / 3, r * 0.6, r * 0.6)));
}

}  // namespace ui
