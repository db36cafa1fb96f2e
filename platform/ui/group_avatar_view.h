#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class ImageView;
class Label;

// A square avatar composed of up to four tiles, each a picture or, for an
// entry without one, its initials on grey. With a total above four the
// first three entries show and the fourth tile shows the total as a
// number. Entries are added in showing order; relayout() places the tiles
// (one fills the square, two side by side, three as one above two, four in
// a grid). Main thread.
class GroupAvatarView : public View {
public:
    static constexpr int kMaxTiles = 4;
    static constexpr Float kGap = 1;

    explicit GroupAvatarView(const Rect& frame = Rect::zero());

    // Forgets every entry and the total; relayout() then shows nothing.
    void reset();
    void setTotalEntries(int total);
    int totalEntries() const { return total_; }
    // A fifth and later entry is kept but not shown.
    void addImage(ImagePtr image, std::string initials);
    // Replaces the picture of an entry already added (a picture that came
    // later); out of range does nothing.
    void setImageAt(std::size_t index, ImagePtr image);
    void relayout();

    // Grows at every reset, so a late picture can tell whether the view
    // still shows the entries it was meant for.
    std::uint64_t generation() const { return generation_; }

    struct Entry {
        ImagePtr image;
        std::string initials;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // The tiles as laid out: the picture views and, beyond four, the number.
    const std::vector<std::shared_ptr<ImageView>>& tileViews() const { return tiles_; }
    const std::vector<std::shared_ptr<Label>>& initialsLabels() const { return labels_; }
    // The number tile's label (empty unless the total is above four).
    const std::shared_ptr<Label>& totalLabel() const { return totalLabel_; }

    void layoutSubviews() override;

private:
    std::vector<Rect> tileFrames(int count) const;
    void clearTiles();

    std::vector<Entry> entries_;
    int total_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<std::shared_ptr<ImageView>> tiles_;
    std::vector<std::shared_ptr<Label>> labels_;
    std::shared_ptr<Label> totalLabel_;
};

// The first character of a name (a whole UTF-8 sequence), upper-cased for
// Latin letters; "" for an empty name.
std::string initialsOf(const std::string& name);

}  // namespace ui
