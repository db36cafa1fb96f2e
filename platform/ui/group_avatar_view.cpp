/*
 * Draws up to four tiles in a centred square from a list of entries. Calls that add entries or set
 * the total only record data; relayout() discards the old views and builds new ones from it, so it
 * has to follow them. Afterwards setImageAt() can swap a picture in place, and layoutSubviews()
 * only moves the views that exist. tiles_ and labels_ run in parallel: the same index in both, and
 * in entries_, means the same entry.
 */
#include "platform/ui/group_avatar_view.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace ui {

namespace {

const Color kTileGrey = Color::rgb(200, 200, 200);

// Length of a UTF-8 sequence told from its first byte: 0xC3 shifted right by 5 is 0x6, so two
// bytes. A stray continuation byte or an invalid lead counts as one, so the caller always takes
// something.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

std::string initialsOf(const std::string& name) {
    if (name.empty()) return "";
    std::string first = name.substr(0, std::min(name.size(), utf8Length(static_cast<unsigned char>(name[0]))));
    // Only a one-byte a to z is raised; a multi-byte letter such as "é" stays as written.
    if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
    return first;
}

GroupAvatarView::GroupAvatarView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
}

void GroupAvatarView::reset() {
    entries_.clear();
    total_ = 0;
    ++generation_;
    clearTiles();
}

void GroupAvatarView::setTotalEntries(int total) { total_ = std::max(total, 0); }

void GroupAvatarView::addImage(ImagePtr image, std::string initials) {
    entries_.push_back(Entry{std::move(image), std::move(initials)});
}

void GroupAvatarView::setImageAt(std::size_t index, ImagePtr image) {
    if (index >= entries_.size()) return;
    entries_[index].image = std::move(image);
    // An entry may have no tile yet, before relayout() or when it is not among those shown. Its
    // picture is then just stored for the next relayout().
    if (index < tiles_.size()) {
        tiles_[index]->setImage(entries_[index].image);
        labels_[index]->setHidden(entries_[index].image != nullptr);
    }
}

void GroupAvatarView::clearTiles() {
    for (auto& tile : tiles_) tile->removeFromSuperview();
    for (auto& label : labels_) label->removeFromSuperview();
    if (totalLabel_) totalLabel_->removeFromSuperview();
    tiles_.clear();
    labels_.clear();
    totalLabel_.reset();
}

// Splits the centred square into halves separated by kGap. For bounds of 81 by 101, side is 81, y0
// is 10 and half is 40, so the right column starts at 41 and the bottom row at 51.
std::vector<Rect> GroupAvatarView::tileFrames(int count) const {
    const Size size = bounds().size;
    const Float side = std::min(size.width, size.height);
    const Float x0 = (size.width - side) / 2;
    const Float y0 = (size.height - side) / 2;
    const Float half = (side - kGap) / 2;
    const Float top = y0, bottom = y0 + half + kGap;
    const Float left = x0, right = x0 + half + kGap;
    switch (count) {
        case 0: return {};
        case 1: return {Rect(x0, y0, side, side)};
        case 2: return {Rect(left, y0 + half / 2, half, half), Rect(right, y0 + half / 2, half, half)};
        case 3: return {Rect(x0 + (side - half) / 2, top, half, half), Rect(left, bottom, half, half),
                        Rect(right, bottom, half, half)};
        default:
            return {Rect(left, top, half, half), Rect(right, top, half, half), Rect(left, bottom, half, half),
                    Rect(right, bottom, half, half)};
    }
}

void GroupAvatarView::relayout() {
    clearTiles();
    const bool numbered = total_ > kMaxTiles;
    // The number takes one of the four places. A total of 9 with five entries gives three pictures
    // and the number; with one entry it gives one picture and the number, laid out as two tiles.
    const int pictures = std::min<int>(static_cast<int>(entries_.size()), numbered ? kMaxTiles - 1 : kMaxTiles);
    const int count = pictures + (numbered ? 1 : 0);
    const auto frames = tileFrames(count);
    for (int i = 0; i < pictures; ++i) {
        const auto& entry = entries_[static_cast<std::size_t>(i)];
        auto tile = std::make_shared<ImageView>(frames[static_cast<std::size_t>(i)]);
        tile->setBackgroundColor(kTileGrey);
        tile->setClipsToBounds(true);
        tile->setImage(entry.image);
        auto label = std::make_shared<Label>(frames[static_cast<std::size_t>(i)]);
        label->setText(entry.initials);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Color::white());
        label->setFont(Font::systemFont(std::max<Float>(8, frames[static_cast<std::size_t>(i)].size.height / 2)));
        label->setHidden(entry.image != nullptr);
        addSubview(tile);
        addSubview(label);
        tiles_.push_back(tile);
        labels_.push_back(label);
    }
    if (numbered) {
        // A numbered layout has at least one frame, even without entries, and the last one belongs
        // to the number.
        const Rect frame = frames.back();
        totalLabel_ = std::make_shared<Label>(frame);
        totalLabel_->setText(std::to_string(total_));
        totalLabel_->setTextAlignment(TextAlignment::Center);
        totalLabel_->setTextColor(Color::white());
        totalLabel_->setBackgroundColor(kTileGrey);
        totalLabel_->setFont(Font::systemFont(std::max<Float>(8, frame.size.height / 2)));
        addSubview(totalLabel_);
    }
}

void GroupAvatarView::layoutSubviews() {
    View::layoutSubviews();
    // Frames follow the view's size; the entries stay.
    const bool numbered = total_ > kMaxTiles;
    // Counts the tiles already built, not entries_, so an entry added since the last relayout()
    // takes no frame.
    const auto frames = tileFrames(static_cast<int>(tiles_.size()) + (numbered ? 1 : 0));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setFrame(frames[i]);
        labels_[i]->setFrame(frames[i]);
    }
    if (totalLabel_) totalLabel_->setFrame(frames.back());
}

}  // namespace ui
