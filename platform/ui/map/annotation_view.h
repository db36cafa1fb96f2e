#pragma once

#include <memory>
#include <string>

#include "platform/map/annotation.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class CalloutView;

// The view of one annotation on a map view: its picture, centred on the
// annotation's point moved by centerOffset. A map view makes views only for
// the annotations in sight and hands a view that goes out of sight back to
// its reuse queue under reuseIdentifier (none: the view is dropped).
//
// A tap selects the annotation. While selected, a view that can show a
// callout shows the default bubble with the annotation's title and
// subtitle (and the accessory views) above itself, its arrow at
// calloutOffset from the top middle. Subclasses that draw their own bubble
// override setSelected and call this one.
class AnnotationView : public View {
public:
    AnnotationView(std::shared_ptr<platform::map::Annotation> annotation, std::string reuseIdentifier);
    ~AnnotationView() override;

    const std::shared_ptr<platform::map::Annotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<platform::map::Annotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const ImagePtr& image() const { return image_; }
    // Sizes the view to the picture.
    void setImage(ImagePtr image);
    Offset centerOffset() const { return centerOffset_; }
    void setCenterOffset(Offset offset) { centerOffset_ = offset; }
    Offset calloutOffset() const { return calloutOffset_; }
    void setCalloutOffset(Offset offset) { calloutOffset_ = offset; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    const std::shared_ptr<View>& rightCalloutAccessoryView() const { return rightAccessory_; }
    void setRightCalloutAccessoryView(std::shared_ptr<View> view) { rightAccessory_ = std::move(view); }
    const std::shared_ptr<View>& leftCalloutAccessoryView() const { return leftAccessory_; }
    void setLeftCalloutAccessoryView(std::shared_ptr<View> view) { leftAccessory_ = std::move(view); }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    // The default bubble while it shows.
    const std::shared_ptr<CalloutView>& callout() const { return callout_; }

    // Called before the view leaves for its reuse queue.
    virtual void prepareForReuse();

    void draw(Canvas& canvas, const Rect& rect) override;
    std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    std::shared_ptr<platform::map::Annotation> annotation_;
    std::string reuseIdentifier_;
    ImagePtr image_;
    Offset centerOffset_;
    Offset calloutOffset_;
    bool canShowCallout_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    std::shared_ptr<View> rightAccessory_;
    std::shared_ptr<View> leftAccessory_;
    std::shared_ptr<CalloutView> callout_;
};

enum class PinAnnotationColor { Red = 0, Green = 1, Purple = 2 };

// The standard pin, drawn as a vector pictogram in its colour. With
// animatesDrop it falls into place when the map adds it.
class PinAnnotationView : public AnnotationView {
public:
    static constexpr Float kWidth = 18;
    static constexpr Float kHeight = 32;

    PinAnnotationView(std::shared_ptr<platform::map::Annotation> annotation, std::string reuseIdentifier);

    PinAnnotationColor pinColor() const { return pinColor_; }
    void setPinColor(PinAnnotationColor color);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    PinAnnotationColor pinColor_ = PinAnnotationColor::Red;
    bool animatesDrop_ = false;
};

}  // namespace ui
