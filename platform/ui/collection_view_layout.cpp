/*
 * Computes where a collection view's items, headers and footers go. The base layout answers every
 * query with nothing, while the flow layout's prepareLayout works out all rects in one pass and
 * stores them per section. The queries only read that store, so they reflect the last
 * prepareLayout call. Property setters store their value and then invalidate through the attached
 * collection view. The delegate defaults at the end hand back the layout's own properties, so a
 * delegate overrides just what it needs.
 */
#include "platform/ui/collection_view_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/collection_view.h"

namespace ui {

namespace {

// Negative, infinite and NaN values all become 0, since one NaN would otherwise spread through the
// running position to every later rect.
Float nonNegative(Float v) { return std::isfinite(v) && v > 0 ? v : 0; }
// The axes are treated separately, so (-5, 20) becomes (0, 20).
Size nonNegative(Size s) { return Size{nonNegative(s.width), nonNegative(s.height)}; }

}  // namespace

// --- Base layout ---

std::vector<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForElementsInRect(const Rect&) const {
    return {};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath&) const {
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string&, const IndexPath&) const {
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    // The comparison is with the bounds at the time of the call, so a change is seen only while
    // the collection view still has its old size. An unattached layout answers false.
    return collectionView_ && !(collectionView_->bounds().size == newBounds.size);
}

void CollectionViewLayout::invalidateLayout() {
    // While unattached this does nothing, and values set by then are simply read by the next
    // prepareLayout.
    if (collectionView_) collectionView_->layoutInvalidated();
}

// --- Flow layout ---

void CollectionViewFlowLayout::setItemSize(Size size) {
    itemSize_ = nonNegative(size);
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(Float spacing) {
    interitemSpacing_ = nonNegative(spacing);
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(Float spacing) {
    lineSpacing_ = nonNegative(spacing);
    invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset) {
    // Insets are stored as given, negative ones included, unlike the sizes and spacings.
    sectionInset_ = inset;
    invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
    headerSize_ = nonNegative(size);
    invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
    footerSize_ = nonNegative(size);
    invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    direction_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout() {
    // The old results go first, so a layout without a collection view reports no elements and a
    // zero content size.
    sections_.clear();
    contentSize_ = Size::zero();
    CollectionView* cv = collectionView();
    if (!cv) return;
    const Size bounds = cv->bounds().size;
    // Remembered so that shouldInvalidateLayoutForBoundsChange can compare new bounds with the
    // ones these rects were built for.
    preparedFor_ = bounds;
    // A delegate that does not implement the flow interface gives null here, and the layout's own
    // properties are used throughout.
    auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate());
    const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    // Work in (along the lines, across the lines) coordinates: for vertical
    // scrolling "across" is x and lines advance in y.
    const Float extent = vertical ? bounds.width : bounds.height;
    // Swaps the axes back at the last moment. Along 30, across 10 with sizes 50 and 40 gives
    // Rect(10, 30, 40, 50) when vertical and Rect(30, 10, 50, 40) when horizontal.
    auto rectFrom = [vertical](Float along, Float across, Float alongSize, Float acrossSize) {
        return vertical ? Rect(across, along, acrossSize, alongSize) : Rect(along, across, alongSize, acrossSize);
    };

    Float pos = 0;
    const int sectionCount = cv->numberOfSections();
    // A negative count cast to size_t would become huge, hence the clamp.
    sections_.resize(static_cast<std::size_t>(std::max(0, sectionCount)));
    for (int s = 0; s < sectionCount; ++s) {
        Section& sec = sections_[static_cast<std::size_t>(s)];
        const Float sectionStart = pos;
        const EdgeInsets inset = flow ? flow->collectionViewInsetForSectionAtIndex(*cv, *this, s) : sectionInset_;
        const Float lineSpacing =
            nonNegative(flow ? flow->collectionViewMinimumLineSpacingForSectionAtIndex(*cv, *this, s) : lineSpacing_);
        const Float itemSpacing = nonNegative(
            flow ? flow->collectionViewMinimumInteritemSpacingForSectionAtIndex(*cv, *this, s) : interitemSpacing_);
        const Size header =
            nonNegative(flow ? flow->collectionViewReferenceSizeForHeaderInSection(*cv, *this, s) : headerSize_);
        const Size footer =
            nonNegative(flow ? flow->collectionViewReferenceSizeForFooterInSection(*cv, *this, s) : footerSize_);

        const Float headerAlong = vertical ? header.height : header.width;
        // The header spans the full extent and ignores the insets. With no length its rect stays
        // empty, which the queries read as no header.
        if (headerAlong > 0) sec.header = rectFrom(pos, 0, headerAlong, extent);
        pos += headerAlong;
        pos += vertical ? inset.top : inset.left;
        const Float crossStart = vertical ? inset.left : inset.top;
        // An extent of 320 with insets of 10 on both sides leaves 300. Insets wider than the
        // extent leave 0 rather than a negative width.
        const Float avail = std::max<Float>(0, extent - (vertical ? inset.horizontal() : inset.vertical()));

        const int items = cv->numberOfItemsInSection(s);
        // Sized up front because flush writes rects by item index.
        sec.items.resize(static_cast<std::size_t>(std::max(0, items)));
        std::vector<std::pair<int, Size>> line;  // item index, (across, along) size
        Float lineAcross = 0;
        bool firstLine = true;
        // Places the collected line and advances pos past it. It runs when an item does not fit
        // and once more after the loop, and it resets the line state for the next items.
        auto flush = [&] {
            if (line.empty()) return;
            // Spacing is added before every line but the first, so none trails ahead of the
            // closing inset.
            if (!firstLine) pos += lineSpacing;
            firstLine = false;
            Float lineAlong = 0;
            Float total = 0;
            for (const auto& [i, sz] : line) {
                lineAlong = std::max(lineAlong, sz.height);
                total += sz.width;
            }
            const std::size_t n = line.size();
            Float cross = crossStart;
            Float gap = 0;
            // With 300 available, one item of 100 starts 100 in, and one wider than 300 starts at
            // the inset. Three items of 80 get gaps of (300 - 240) / 2 = 30. The last line is
            // spread the same way, so two items of 80 sit 140 apart.
            if (n == 1)
                cross = crossStart + std::max<Float>(0, (avail - total) / 2);
            else
                gap = std::max<Float>(itemSpacing, (avail - total) / static_cast<Float>(n - 1));
            for (const auto& [i, sz] : line) {
                sec.items[static_cast<std::size_t>(i)] =
                    rectFrom(pos + (lineAlong - sz.height) / 2, cross, sz.height, sz.width);
                cross += sz.width + gap;
            }
            pos += lineAlong;
            line.clear();
            lineAcross = 0;
        };
        for (int i = 0; i < items; ++i) {
            const Size size =
                nonNegative(flow ? flow->collectionViewSizeForItemAtIndexPath(*cv, *this, IndexPath{s, i}) : itemSize_);
            const Size oriented = vertical ? size : Size{size.height, size.width};  // (across, along)
            // With 300 available and a spacing of 10, items of 100 need 100, then 210, then 320,
            // so the third starts a new line. The 1e-6 keeps rounding errors from breaking a line
            // that fits exactly. An empty line takes any item, so an oversized one gets a line of
            // its own.
            const Float needed = line.empty() ? oriented.width : lineAcross + itemSpacing + oriented.width;
            if (!line.empty() && needed > avail + 1e-6) flush();
            // Worked out again rather than reusing needed, because flush may just have emptied the
            // line.
            lineAcross = line.empty() ? oriented.width : lineAcross + itemSpacing + oriented.width;
            line.emplace_back(i, oriented);
        }
        // Places the last line, which no further item pushed out. A section without items has
        // nothing to flush.
        flush();
        pos += vertical ? inset.bottom : inset.right;
        const Float footerAlong = vertical ? footer.height : footer.width;
        if (footerAlong > 0) sec.footer = rectFrom(pos, 0, footerAlong, extent);
        pos += footerAlong;
        // Covers header, insets, lines and footer, which lets the rect query skip a whole section
        // with one test.
        sec.extent = rectFrom(sectionStart, 0, pos - sectionStart, extent);
    }
    contentSize_ = vertical ? Size{bounds.width, pos} : Size{pos, bounds.height};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        // An empty extent does not prove the section is empty: a top inset of -50 before a single
        // 50-tall line cancels out to no height. Such sections are still checked element by
        // element.
        if (!sec.extent.intersects(rect) && !sec.extent.isEmpty()) continue;
        const int section = static_cast<int>(s);
        if (!sec.header.isEmpty() && sec.header.intersects(rect))
            out.push_back({IndexPath{section, 0}, CollectionElementCategory::SupplementaryView,
                           kCollectionElementKindSectionHeader, sec.header});
        // Results come out by section, with the header first, then items in index order, then the
        // footer.
        for (std::size_t i = 0; i < sec.items.size(); ++i)
            if (sec.items[i].intersects(rect))
                out.push_back(
                    {IndexPath{section, static_cast<int>(i)}, CollectionElementCategory::Cell, "", sec.items[i]});
        if (!sec.footer.isEmpty() && sec.footer.intersects(rect))
            out.push_back({IndexPath{section, 0}, CollectionElementCategory::SupplementaryView,
                           kCollectionElementKindSectionFooter, sec.footer});
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
    // Before the first prepareLayout there are no sections, so every path gives nullopt, as does
    // one that is out of range.
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const Section& sec = sections_[static_cast<std::size_t>(p.section)];
    if (p.row < 0 || p.row >= static_cast<int>(sec.items.size())) return std::nullopt;
    return CollectionViewLayoutAttributes{p, CollectionElementCategory::Cell, "",
                                          sec.items[static_cast<std::size_t>(p.row)]};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& p) const {
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const Section& sec = sections_[static_cast<std::size_t>(p.section)];
    // Any other kind leaves the pointer null and ends in nullopt below.
    const Rect* r = kind == kCollectionElementKindSectionHeader   ? &sec.header
                    : kind == kCollectionElementKindSectionFooter ? &sec.footer
                                                                  : nullptr;
    if (!r || r->isEmpty()) return std::nullopt;
    // The row passed in is neither checked nor kept, because a section has one header and one
    // footer, both reported at row 0.
    return CollectionViewLayoutAttributes{IndexPath{p.section, 0}, CollectionElementCategory::SupplementaryView, kind,
                                          *r};
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    // Only the extent across the scroll direction moves the lines.
    return direction_ == CollectionViewScrollDirection::Vertical ? newBounds.width() != preparedFor_.width
                                                                 : newBounds.height() != preparedFor_.height;
}

// --- Flow delegate defaults ---

Size CollectionViewDelegateFlowLayout::collectionViewSizeForItemAtIndexPath(CollectionView&,
                                                                            CollectionViewFlowLayout& layout,
                                                                            const IndexPath&) {
    // The value is read from the layout on each call, so a changed property takes effect at the
    // next prepareLayout.
    return layout.itemSize();
}
EdgeInsets CollectionViewDelegateFlowLayout::collectionViewInsetForSectionAtIndex(CollectionView&,
                                                                                  CollectionViewFlowLayout& layout,
                                                                                  int) {
    // prepareLayout uses this result without clamping, so an override may return negative insets.
    return layout.sectionInset();
}
Float CollectionViewDelegateFlowLayout::collectionViewMinimumLineSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, int) {
    return layout.minimumLineSpacing();
}
Float CollectionViewDelegateFlowLayout::collectionViewMinimumInteritemSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, int) {
    return layout.minimumInteritemSpacing();
}
Size CollectionViewDelegateFlowLayout::collectionViewReferenceSizeForHeaderInSection(CollectionView&,
                                                                                     CollectionViewFlowLayout& layout,
                                                                                     int) {
    // A zero length along the scroll direction leaves the section without a header, so an override
    // can drop it for single sections.
    return layout.headerReferenceSize();
}
Size CollectionViewDelegateFlowLayout::collectionViewReferenceSizeForFooterInSection(CollectionView&,
                                                                                     CollectionViewFlowLayout& layout,
                                                                                     int) {
    return layout.footerReferenceSize();
}

}  // namespace ui
