#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace ui {

// A row of segments with titles or images, one of them selected. A tap on
// an enabled segment other than the selected one selects it and sends
// ValueChanged (a momentary control sends it for every tap and keeps no
// selection). Setting the selection in code sends nothing.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    static constexpr Float kDefaultHeight = 29;

    explicit SegmentedControl(const Rect& frame = Rect::zero());
    // With a segment per title, sized to fit them, nothing selected.
    explicit SegmentedControl(const std::vector<std::string>& items);

    std::size_t numberOfSegments() const { return segments_.size(); }
    // `index` clamped to the count.
    void insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated = false);
    void insertSegmentWithImage(ImagePtr image, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();

    // A title replaces the segment's image and the other way round.
    void setTitle(const std::string& title, std::size_t index);
    std::optional<std::string> titleForSegmentAtIndex(std::size_t index) const;
    void setImage(ImagePtr image, std::size_t index);
    ImagePtr imageForSegmentAtIndex(std::size_t index) const;
    // 0: shares the width left by the others equally.
    void setWidth(Float width, std::size_t index);
    Float widthForSegmentAtIndex(std::size_t index) const;
    using Control::setEnabled;
    void setEnabled(bool enabled, std::size_t index);
    bool isEnabledForSegmentAtIndex(std::size_t index) const;

    int selectedSegmentIndex() const { return selected_; }
    // kNoSegment or an index; others are ignored.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    // Title font and colour per state (Normal, Selected, Highlighted,
    // Disabled), falling back to Normal, then to the system font of 13
    // points in the tint (white on the tint when selected).
    void setTitleTextAttributes(std::optional<TextAttributes> attributes, ControlState state);
    std::optional<TextAttributes> titleTextAttributesForState(ControlState state) const;

    // The segment's box in the bounds; the segment under a point, or
    // kNoSegment.
    Rect rectForSegmentAtIndex(std::size_t index) const;
    int segmentAtPoint(Point point) const;

    Size sizeThatFits(Size size) const override;
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void cancelTracking(const Event* event) override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct Segment {
        std::optional<std::string> title;
        ImagePtr image;
        Float width = 0;
        bool enabled = true;
    };
    Size contentSize(const Segment& segment) const;
    TextAttributes attributesFor(ControlState state) const;

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    bool momentary_ = false;
    std::map<unsigned, TextAttributes> titleAttributes_;
};

}  // namespace ui
