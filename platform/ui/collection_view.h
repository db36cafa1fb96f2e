#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/bitmask.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/index_path.h"
#include "platform/ui/list_update.h"
#include "platform/ui/scroll_view.h"

namespace ui {

class CollectionView;

enum class CollectionViewScrollPosition : unsigned {
    None = 0,
    Top = 1 << 0,
    CenteredVertically = 1 << 1,
    Bottom = 1 << 2,
    Left = 1 << 3,
    CenteredHorizontally = 1 << 4,
    Right = 1 << 5,
};
UI_BITMASK_OPERATORS(CollectionViewScrollPosition)

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& /*collectionView*/) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // Asked only for items that are about to show; usually a dequeued cell.
    // No cell is a fault: logged, an empty cell stands in.
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                     const IndexPath& indexPath) = 0;
    // Headers and footers (kinds kCollectionElementKindSectionHeader/Footer)
    // that the layout places; no view leaves the place empty.
    virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        CollectionView& /*collectionView*/, const std::string& /*kind*/, const IndexPath& /*indexPath*/) {
        return nullptr;
    }
};

// Selection and display; it is also the scroll view delegate.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                                              const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual void collectionViewDidHighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                                           const IndexPath& /*indexPath*/) {}
    virtual void collectionViewDidUnhighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                                             const IndexPath& /*indexPath*/) {}
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& /*collectionView*/,
                                                           const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& /*collectionView*/,
                                                        const IndexPath& /*indexPath*/) {}
    virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView& /*collectionView*/,
                                                             const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& /*collectionView*/,
                                                          const IndexPath& /*indexPath*/) {}
    virtual void collectionViewWillDisplayCell(CollectionView& /*collectionView*/, CollectionViewCell& /*cell*/,
                                               const IndexPath& /*indexPath*/) {}
    virtual void collectionViewDidEndDisplayingCell(CollectionView& /*collectionView*/, CollectionViewCell& /*cell*/,
                                                    const IndexPath& /*indexPath*/) {}
};

// Per-item and per-section values for a flow layout. The defaults answer
// the layout's own properties. (The platform's "layout:" argument is the
// second parameter.)
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual Size collectionViewSizeForItemAtIndexPath(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                                      const IndexPath& indexPath);
    virtual EdgeInsets collectionViewInsetForSectionAtIndex(CollectionView& collectionView,
                                                            CollectionViewFlowLayout& layout, int section);
    virtual Float collectionViewMinimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                    CollectionViewFlowLayout& layout, int section);
    virtual Float collectionViewMinimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                         CollectionViewFlowLayout& layout, int section);
    virtual Size collectionViewReferenceSizeForHeaderInSection(CollectionView& collectionView,
                                                               CollectionViewFlowLayout& layout, int section);
    virtual Size collectionViewReferenceSizeForFooterInSection(CollectionView& collectionView,
                                                               CollectionViewFlowLayout& layout, int section);
};

// A scrolling grid of items placed by a layout (usually a
// CollectionViewFlowLayout).
//
// As in TableView: counts are asked for at the first layout or query and at
// reloadData; only the elements whose frames meet the bounds get views,
// asked from the data source as they come into view; views that leave are
// pooled by reuse identifier (dequeue calls prepareForReuse). Updates
// outside performBatchUpdates are batches of their own; each batch is
// checked against the data source's new counts, and an inconsistent one is
// logged and handled by reloadData. Items that stay keep their cells and
// selection.
//
// Cells and supplementary views come from factories registered per
// identifier; dequeue always answers a view (a plain one with the fault
// logged when nothing is registered).
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
    using SupplementaryFactory =
        std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // --- Reuse ---
    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    // T made as T(Rect::zero()).
    template <class T>
    void registerClass(const std::string& reuseIdentifier) {
        registerCellFactory(reuseIdentifier, [](const std::string&) { return std::make_shared<T>(Rect::zero()); });
    }
    void registerSupplementaryViewFactory(const std::string& kind, const std::string& reuseIdentifier,
                                          SupplementaryFactory factory);
    template <class T>
    void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier) {
        registerSupplementaryViewFactory(kind, reuseIdentifier,
                                         [](const std::string&) { return std::make_shared<T>(Rect::zero()); });
    }
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                               const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& reuseIdentifier,
                                                                                   const IndexPath& indexPath);
    std::size_t reusableCellCount() const;

    // --- Data ---
    virtual void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    void reloadSections(const std::vector<int>& sections);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void insertSections(const std::vector<int>& sections);
    void deleteSections(const std::vector<int>& sections);
    void moveItem(const IndexPath& from, const IndexPath& to);
    // The changes made in `updates` form one batch; `completion(true)` runs
    // kScrollAnimationDuration later on the main loop.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool finished)> completion = {});

    int numberOfSections();
    int numberOfItemsInSection(int section);

    // --- Views and positions ---
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    // The supplementary view on screen, if any.
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            const IndexPath& indexPath);

    void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // --- Selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // In code: the delegate hears nothing.
    void selectItem(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItem(const IndexPath& indexPath, bool animated);

    // --- Drivers ---
    // A tap on a visible item: shouldHighlight, then shouldSelect /
    // shouldDeselect (a second tap deselects with multiple selection) and
    // did… callbacks. False when nothing changed.
    bool tapItem(const IndexPath& indexPath);

    void layoutSubviews() override;

private:
    friend class CollectionViewCell;
    friend class CollectionViewLayout;

    using SupplementaryKey = std::pair<std::string, IndexPath>;

    void ensureLoaded();
    std::vector<int> queryCounts();
    void prepare();
    void tile();
    void enqueueCell(const IndexPath& indexPath, const std::shared_ptr<CollectionViewCell>& cell);
    void enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view);
    void clampOffsetAfterChange();
    void recordUpdate(const std::function<void(ListUpdateBatch&)>& change);
    void applyBatch();
    bool validIndexPath(const IndexPath& indexPath) const;
    void setItemSelected(const IndexPath& indexPath, bool selected);
    std::shared_ptr<CollectionView> selfCollection() const { return sharedAs<CollectionView>(); }
    void layoutInvalidated();

    void cellTouchBegan(CollectionViewCell& cell);
    void cellTouchCancelled(CollectionViewCell& cell);
    void cellTapped(CollectionViewCell& cell);
    bool userSelect(const IndexPath& indexPath);

    void contentOffsetDidChange(Point oldOffset) override;
    void boundsSizeDidChange(Size oldSize) override;

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    std::shared_ptr<View> backgroundView_;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;

    bool loaded_ = false;
    bool needsReload_ = true;
    bool busy_ = false;
    bool reloadPending_ = false;
    std::vector<int> counts_;

    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellPool_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> supplementaryPool_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;
    // Supplementary view's pool key ("kind\n identifier") by view.
    std::map<const CollectionReusableView*, std::string> supplementaryKeys_;

    int updateDepth_ = 0;
    ListUpdateBatch batch_;
};

}  // namespace ui
