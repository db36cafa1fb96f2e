#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/maps/zk_oldcustom_callout_view.h"
#include "platform/ui/map/annotation_view.h"

// The framework's pin: while selected it shows the dark name bubble
// (ZKOldcustomCalloutView) above itself in place of the map's own bubble,
// which the screens switch off. The bubble is as wide as the title fitted
// within 260 × 40 points at 12 points, plus 20, and 40 high; with `flag` 1
// it is 60 wider again and carries a white separator and a "查看" button
// (also the pin's right accessory). It is made anew at every selection.
class ZKOldcustomAnnotationView : public ui::AnnotationView {
public:
    ZKOldcustomAnnotationView(std::shared_ptr<platform::map::Annotation> annotation, std::string reuseIdentifier);

    void setSelected(bool selected, bool animated) override;

    const std::shared_ptr<ZKOldcustomCalloutView>& calloutView() const { return calloutView_; }
    void setCalloutView(std::shared_ptr<ZKOldcustomCalloutView> view) { calloutView_ = std::move(view); }
    std::int32_t flag() const { return flag_; }
    void setFlag(std::int32_t flag) { flag_ = flag; }

    static ui::Color colorWithHexString(const std::string& hex);

    static constexpr ui::Float kCalloutHeight = 40;
    static constexpr ui::Float kButtonWidth = 60;

private:
    std::shared_ptr<ZKOldcustomCalloutView> calloutView_;
    std::int32_t flag_ = 0;
};
