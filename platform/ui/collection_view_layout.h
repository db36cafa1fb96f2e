#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"

namespace ui {

class CollectionView;

inline constexpr char kCollectionElementKindSectionHeader[] = "CollectionElementKindSectionHeader";
inline constexpr char kCollectionElementKindSectionFooter[] = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView, DecorationView };

// Where one element of a collection view goes (content coordinates).
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory category = CollectionElementCategory::Cell;
    // The kind of a supplementary view; empty for cells.
    std::string elementKind;
    Rect frame;
    Float alpha = 1;
    bool hidden = false;
    int zIndex = 0;

    Point center() const { return frame.center(); }
    Size size() const { return frame.size; }
};

// Places a collection view's cells and supplementary views. The collection
// view calls prepareLayout after every reload, update and size change,
// then asks for the content size and the elements in the visible rect.
// A layout serves one collection view at a time.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    // The collection view using this layout (none while unattached).
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return Size::zero(); }
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const;
    // Asked when the bounds change size; true makes the collection view lay
    // out again. The default: whenever the size changes.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
    // Where a drag that would rest at `proposed` ends instead.
    virtual Point targetContentOffsetForProposedContentOffset(Point proposed, Point /*velocity*/) const {
        return proposed;
    }
    // Makes the collection view prepare the layout again and re-place its
    // views.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// Items in lines, sections one after another in the scroll direction.
//
// Vertical scrolling (horizontal is the same with the axes swapped): per
// section, the header (full width × headerReferenceSize.height, when that
// is positive), then sectionInset.top, the lines of items, sectionInset.
// bottom and the footer. Items fill a line from the left within the width
// less the section's left and right insets, at least
// minimumInteritemSpacing apart; an item that does not fit starts the next
// line, minimumLineSpacing below the tallest item of the line. A line with
// several items spreads the spare width evenly between them (its first item
// at the left inset, its last at the right); a line with one item centres
// it. Items are centred vertically in their line. The content is the
// collection view's width by the sections' total height.
//
// Sizes, insets and spacings can be given per section or item by a
// delegate that is a CollectionViewDelegateFlowLayout.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    Float minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(Float spacing);
    Float minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(Float spacing);
    const EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset);
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size);
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    // Kept; items always use their given size.
    Size estimatedItemSize() const { return estimatedItemSize_; }
    void setEstimatedItemSize(Size size) { estimatedItemSize_ = size; }

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const override;
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

private:
    struct Section {
        Rect header;
        Rect footer;
        std::vector<Rect> items;
        Rect extent;
    };

    Size itemSize_{50, 50};
    Float interitemSpacing_ = 10;
    Float lineSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
    Size estimatedItemSize_;

    std::vector<Section> sections_;
    Size contentSize_;
    Size preparedFor_;
};

}  // namespace ui
