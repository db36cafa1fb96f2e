/*
 * Keeps views on screen for just those layout elements that meet the bounds, and recycles the rest
 * through pools. Reloads, batches and layout changes all take the same path: prepare runs the
 * layout against counts_, clampOffsetAfterChange mends the offset, and tile swaps views in and
 * out. Scrolling and resizing reach tile too. busy_ is raised while the data source or the layout
 * is being asked, so a reload requested from inside such a call is noted in reloadPending_ and run
 * at the end of tile. Selection lives in selected_ by index path, apart from the cells that
 * display it.
 */
#include "platform/ui/collection_view.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"

namespace ui {

namespace {

// The line break keeps the two parts apart: "a" with "bc" and "ab" with "c" would otherwise share
// one key.
std::string poolKey(const std::string& kind, const std::string& id) { return kind + "\n" + id; }

}  // namespace

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
    if (!layout_) {
        platform::logError("CollectionView: made without a layout; using a flow layout");
        layout_ = std::make_shared<CollectionViewFlowLayout>();
    }
    // The layout holds a plain pointer back to this view, so whoever drops the layout has to clear
    // it, as the destructor and setCollectionViewLayout do.
    layout_->collectionView_ = this;
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() {
    // The layout is shared and may have been attached to another collection view since; only a
    // pointer that still names this view is cleared.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool) {
    if (!layout || layout == layout_) return;
    if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    // Before the first load this does nothing, and the new layout is prepared by that load
    // instead.
    layoutInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // The reload is put off to the next layout pass or query, where ensureLoaded sees this flag.
    needsReload_ = true;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    collectionDelegate_ = delegate;
    // The same object is stored twice: here for the scroll callbacks, and above with its full type
    // for delegate().
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    // A flow delegate changes the geometry.
    if (loaded_) layoutInvalidated();
}

// --- Reuse ---

void CollectionView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
    // An empty factory removes the registration; stored, it would throw when dequeue called it.
    if (factory)
        cellFactories_[reuseIdentifier] = std::move(factory);
    else
        cellFactories_.erase(reuseIdentifier);
}

void CollectionView::registerSupplementaryViewFactory(const std::string& kind, const std::string& reuseIdentifier,
                                                      SupplementaryFactory factory) {
    const std::string key = poolKey(kind, reuseIdentifier);
    if (factory)
        supplementaryFactories_[key] = std::move(factory);
    else
        supplementaryFactories_.erase(key);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const IndexPath& indexPath) {
    auto it = cellPool_.find(reuseIdentifier);
    if (it != cellPool_.end() && !it->second.empty()) {
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        // Only pooled cells are reset; a cell fresh from its factory goes out as it was made.
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    auto f = cellFactories_.find(reuseIdentifier);
    if (f != cellFactories_.end()) cell = f->second(reuseIdentifier);
    if (!cell) {
        platform::logError("CollectionView: no cell registered for identifier \"" + reuseIdentifier + "\" (item " +
                           indexPath.description() + ")");
        cell = std::make_shared<CollectionViewCell>();
    }
    // enqueueCell files the cell under this identifier later; without one the cell would not be
    // pooled.
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath) {
    const std::string key = poolKey(kind, reuseIdentifier);
    auto it = supplementaryPool_.find(key);
    if (it != supplementaryPool_.end() && !it->second.empty()) {
        auto view = std::move(it->second.back());
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    std::shared_ptr<CollectionReusableView> view;
    auto f = supplementaryFactories_.find(key);
    if (f != supplementaryFactories_.end()) view = f->second(reuseIdentifier);
    if (!view) {
        platform::logError("CollectionView: no " + kind + " view registered for identifier \"" + reuseIdentifier +
                           "\" (section " + std::to_string(indexPath.section) + ")");
        view = std::make_shared<CollectionReusableView>();
    }
    view->reuseIdentifier_ = reuseIdentifier;
    // The view itself does not carry its kind, so the full pool key is remembered by address for
    // enqueueSupplementary.
    supplementaryKeys_[view.get()] = key;
    return view;
}

std::size_t CollectionView::reusableCellCount() const {
    std::size_t n = 0;
    for (const auto& [id, cells] : cellPool_) n += cells.size();
    return n;
}

// --- Model ---

void CollectionView::ensureLoaded() {
    // While busy_, queries made by the data source or the layout are answered from the present
    // counts_ instead of starting a nested load.
    if (needsReload_ && !busy_) reloadData();
}

std::vector<int> CollectionView::queryCounts() {
    std::vector<int> counts;
    auto ds = dataSource();
    if (!ds) return counts;
    const bool wasBusy = busy_;
    // Holds off reloads and tiling while the data source is being asked. Negative counts are read
    // as 0, and with no data source there are no sections.
    busy_ = true;
    const int n = std::max(0, ds->numberOfSectionsInCollectionView(*this));
    for (int s = 0; s < n; ++s) counts.push_back(std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s)));
    busy_ = wasBusy;
    return counts;
}

// The section is checked before it is used to index counts_. With counts {3, 0}, section 0 row 2
// is valid and section 1 row 0 is not.
bool CollectionView::validIndexPath(const IndexPath& p) const {
    return p.section >= 0 && p.section < static_cast<int>(counts_.size()) && p.row >= 0 &&
           p.row < counts_[static_cast<std::size_t>(p.section)];
}

int CollectionView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

// Callers store the new counts_ first, because a layout that asks for the number of sections or
// items is answered from there. busy_ is restored before the content size is set, so tiling is no
// longer blocked by this method at that point.
void CollectionView::prepare() {
    const bool wasBusy = busy_;
    busy_ = true;
    layout_->prepareLayout();
    const Size size = layout_->collectionViewContentSize();
    busy_ = wasBusy;
    setContentSize(size);
}

void CollectionView::clampOffsetAfterChange() {
    // During a drag or a deceleration the offset is still moving and is left alone.
    if (isDragging() || isDecelerating()) return;
    // Only an offset left beyond the end by shrunken content is pulled back.
    const Point offset = contentOffset();
    const Point max = maximumContentOffset();
    // Only the far end is limited: with a maximum of 600, an offset of 900 becomes 600, while -40
    // stays -40.
    const Point target{std::min(offset.x, max.x), std::min(offset.y, max.y)};
    if (!(target == offset)) setBounds(Rect(target, bounds().size));
}

void CollectionView::reloadData() {
    if (busy_) {
        // tile checks this flag once it has finished and then does the reload.
        reloadPending_ = true;
        return;
    }
    // Callbacks below may release the last outside reference to this view; this one keeps it alive
    // until the method ends.
    auto keep = selfCollection();
    // Changes recorded so far are covered by the full reload, and index paths held for highlight
    // and selection may no longer mean the same items.
    batch_.clear();
    highlighted_.reset();
    selected_.clear();
    // Walks a copy, since enqueueCell calls the delegate, which could change the map during the
    // loop. The pooled cells are then on hand for tile to reuse.
    for (auto& [ip, cell] : std::map(visibleCells_)) enqueueCell(ip, cell);
    visibleCells_.clear();
    for (auto& [key, view] : std::map(visibleSupplementary_)) enqueueSupplementary(view);
    visibleSupplementary_.clear();
    // Both flags are set before the data source is asked, so its queries see a loaded view; tile
    // also needs loaded_ to do anything.
    loaded_ = true;
    needsReload_ = false;
    counts_ = queryCounts();
    prepare();
    clampOffsetAfterChange();
    tile();
}

// Places the same items anew without asking for counts. Visible cells stay, and tile hands them
// their new attributes.
void CollectionView::layoutInvalidated() {
    if (!loaded_ || busy_) return;
    prepare();
    clampOffsetAfterChange();
    tile();
}

void CollectionView::recordUpdate(const std::function<void(ListUpdateBatch&)>& change) {
    // With a full reload due, single changes need no record, since the reload reads the new
    // counts. Inside a batch the reload waits for applyBatch, and before the first load it waits
    // for a layout pass or query.
    if (needsReload_ || !loaded_) {
        if (updateDepth_ == 0 && !busy_ && loaded_) reloadData();
        return;
    }
    change(batch_);
    // Outside performBatchUpdates the depth is 0, so one change is applied as a batch of its own.
    if (updateDepth_ == 0) applyBatch();
}

void CollectionView::applyBatch() {
    if (busy_) {
        // The batch cannot be applied in the middle of a callback, so a full reload takes its
        // place.
        batch_.clear();
        reloadPending_ = true;
        return;
    }
    if (needsReload_ || !loaded_) {
        batch_.clear();
        reloadData();
        return;
    }
    auto keep = selfCollection();
    // counts_ must still hold the counts from before the change here, because resolve compares the
    // two sets.
    const std::vector<int> newCounts = queryCounts();
    std::string error;
    const auto mapping = batch_.resolve(counts_, newCounts, error);
    batch_.clear();
    if (!mapping) {
        platform::logError("CollectionView: invalid update (" + error + "); reloading the collection");
        reloadData();
        return;
    }
    highlighted_.reset();
    // Visible cells are carried over to their new index paths; those that remap passes to the
    // lambda go to the pool.
    mapping->remap(visibleCells_, [this](const IndexPath& ip, const auto& cell) { enqueueCell(ip, cell); });
    selected_ = mapping->map(selected_);
    // Headers and footers are not remapped: all are pooled, and tile asks for them again under the
    // new section numbers.
    for (auto& [key, view] : std::map(visibleSupplementary_)) enqueueSupplementary(view);
    visibleSupplementary_.clear();
    counts_ = newCounts;
    prepare();
    // A carried-over cell may still show a selection that selected_ no longer has, or lack one it
    // has.
    for (auto& [ip, cell] : visibleCells_)
        if (cell->isSelected() != (selected_.count(ip) > 0)) cell->setSelected(selected_.count(ip) > 0);
    clampOffsetAfterChange();
    tile();
}

// This and the methods below only record a change. Called outside performBatchUpdates, they query
// the data source before returning, so its data must already be changed by then.
void CollectionView::reloadItems(const std::vector<IndexPath>& p) {
    recordUpdate([&](ListUpdateBatch& b) { b.reloadItems(p); });
}
void CollectionView::reloadSections(const std::vector<int>& s) {
    recordUpdate([&](ListUpdateBatch& b) { b.reloadSections(s); });
}
void CollectionView::insertItems(const std::vector<IndexPath>& p) {
    recordUpdate([&](ListUpdateBatch& b) { b.insertItems(p); });
}
void CollectionView::deleteItems(const std::vector<IndexPath>& p) {
    recordUpdate([&](ListUpdateBatch& b) { b.deleteItems(p); });
}
void CollectionView::insertSections(const std::vector<int>& s) {
    recordUpdate([&](ListUpdateBatch& b) { b.insertSections(s); });
}
void CollectionView::deleteSections(const std::vector<int>& s) {
    recordUpdate([&](ListUpdateBatch& b) { b.deleteSections(s); });
}
void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
    recordUpdate([&](ListUpdateBatch& b) { b.moveItem(from, to); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool finished)> completion) {
    auto keep = selfCollection();
    // Nested calls add to the outer batch: the depth goes 1, 2, 1, 0, and only the step to 0
    // applies the changes. Each call still schedules its own completion.
    ++updateDepth_;
    if (updates) updates();
    if (--updateDepth_ == 0) applyBatch();
    if (completion)
        platform::RunLoop::main().postAfter(kScrollAnimationDuration,
                                            [completion = std::move(completion)] { completion(true); });
}

// --- Tiling ---

void CollectionView::enqueueCell(const IndexPath& ip, const std::shared_ptr<CollectionViewCell>& cell) {
    // A touch in progress on this item ends here, so a later cellTapped finds no highlight and
    // selects nothing.
    if (highlighted_ && *highlighted_ == ip) highlighted_.reset();
    cell->removeFromSuperview();
    cell->collectionView_.reset();
    if (auto d = delegate()) d->collectionViewDidEndDisplayingCell(*this, *cell, ip);
    // Pooled last, so a dequeue made from the delegate call above cannot hand out this same cell.
    // Cells without an identifier are simply let go.
    if (cell->reuseIdentifier() && !cell->reuseIdentifier()->empty())
        cellPool_[*cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view) {
    // tile stores null for a place the data source left empty. Views that did not come from
    // dequeue have no key and are not pooled.
    if (!view) return;
    view->removeFromSuperview();
    auto it = supplementaryKeys_.find(view.get());
    if (it != supplementaryKeys_.end()) supplementaryPool_[it->second].push_back(view);
}

void CollectionView::tile() {
    if (!loaded_ || busy_) return;
    auto keep = selfCollection();
    // Scrolling or reloading from a callback below would re-enter this method and change the maps
    // being worked on; the flag turns such calls away.
    busy_ = true;
    const Rect vis = bounds();
    std::vector<CollectionViewLayoutAttributes> attributes = layout_->layoutAttributesForElementsInRect(vis);
    std::set<IndexPath> cellsNeeded;
    std::set<SupplementaryKey> supplementaryNeeded;
    for (const auto& a : attributes) {
        // The layout may answer with more than was asked for, so empty frames and those outside
        // the bounds are dropped here and again in the second pass.
        if (a.frame.isEmpty() || !a.frame.intersects(vis)) continue;
        if (a.category == CollectionElementCategory::Cell) {
            if (validIndexPath(a.indexPath)) cellsNeeded.insert(a.indexPath);
        } else if (a.category == CollectionElementCategory::SupplementaryView) {
            supplementaryNeeded.insert({a.elementKind, a.indexPath});
        }
    }
    // Leaving views are pooled before new ones are requested. If items 0 to 5 give way to 2 to 7,
    // the cells of 0 and 1 are ready for 6 and 7.
    for (auto& [ip, cell] : std::map(visibleCells_)) {
        if (!cellsNeeded.count(ip)) {
            visibleCells_.erase(ip);
            enqueueCell(ip, cell);
        }
    }
    for (auto& [key, view] : std::map(visibleSupplementary_)) {
        if (!supplementaryNeeded.count(key)) {
            visibleSupplementary_.erase(key);
            enqueueSupplementary(view);
        }
    }
    auto ds = dataSource();
    auto d = delegate();
    for (const auto& a : attributes) {
        if (a.frame.isEmpty() || !a.frame.intersects(vis)) continue;
        if (a.category == CollectionElementCategory::Cell) {
            if (!validIndexPath(a.indexPath)) continue;
            auto it = visibleCells_.find(a.indexPath);
            if (it != visibleCells_.end()) {
                // An item already on screen just gets its current frame and attributes; the data
                // source is not asked again.
                it->second->applyLayoutAttributes(a);
                continue;
            }
            std::shared_ptr<CollectionViewCell> cell =
                ds ? ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath) : nullptr;
            if (!cell) {
                platform::logError("CollectionView: the data source gave no cell for item " +
                                   a.indexPath.description());
                cell = std::make_shared<CollectionViewCell>();
            }
            // The data source may return a cell it kept itself. Taking it out of the pool prevents
            // a later dequeue from giving it to a second item.
            if (cell->reuseIdentifier()) {
                auto pool = cellPool_.find(*cell->reuseIdentifier());
                if (pool != cellPool_.end()) std::erase_if(pool->second, [&](const auto& c) { return c == cell; });
            }
            // For the same reason, a cell still listed under another item loses that entry, so one
            // cell stands for one index path.
            for (auto v = visibleCells_.begin(); v != visibleCells_.end(); ++v)
                if (v->second == cell) {
                    visibleCells_.erase(v);
                    break;
                }
            visibleCells_[a.indexPath] = cell;
            cell->collectionView_ = keep;
            cell->applyLayoutAttributes(a);
            // A reused cell may carry the selected state of its former item.
            const bool selected = selected_.count(a.indexPath) > 0;
            if (cell->isSelected() != selected) cell->setSelected(selected);
            // Cells go in at the back, just above the background view if there is one, so headers
            // and footers added on top stay in front.
            if (backgroundView_ && backgroundView_->superview().get() == this)
                insertSubviewAboveSubview(cell, backgroundView_);
            else
                insertSubview(cell, 0);
            if (d) d->collectionViewWillDisplayCell(*this, *cell, a.indexPath);
        } else if (a.category == CollectionElementCategory::SupplementaryView) {
            const SupplementaryKey key{a.elementKind, a.indexPath};
            auto it = visibleSupplementary_.find(key);
            if (it == visibleSupplementary_.end()) {
                std::shared_ptr<CollectionReusableView> view =
                    ds ? ds->collectionViewViewForSupplementaryElementOfKind(*this, a.elementKind, a.indexPath)
                       : nullptr;
                // A null answer is stored as well, so the data source is not asked again on each
                // scroll step while the place stays in view.
                it = visibleSupplementary_.emplace(key, view).first;
                if (view) addSubview(view);
            }
            if (it->second) it->second->applyLayoutAttributes(a);
        }
    }
    if (backgroundView_) {
        // The bounds origin moves with scrolling, so the frame is set on each pass to keep the
        // background still on screen.
        backgroundView_->setFrame(vis);
        if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    }
    // Must be cleared before the reload below, which would otherwise only mark itself pending
    // again.
    busy_ = false;
    if (reloadPending_) {
        reloadPending_ = false;
        reloadData();
    }
}

void CollectionView::contentOffsetDidChange(Point) { tile(); }

void CollectionView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    if (!loaded_) return;
    // The layout decides whether a new size changes its geometry. If not, tiling alone is enough,
    // as larger bounds may uncover more items.
    if (layout_->shouldInvalidateLayoutForBoundsChange(bounds()))
        layoutInvalidated();
    else
        tile();
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The first load usually happens here, once the view has its size.
    ensureLoaded();
    tile();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts it behind the cells; tile keeps its frame up to date from then on.
        insertSubview(backgroundView_, 0);
    }
}

// --- Queries ---

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    ensureLoaded();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    // The order is that of the index paths in the map, not the order in which cells appeared.
    for (const auto& [ip, cell] : visibleCells_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visibleCells_) out.push_back(ip);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    ensureLoaded();
    auto it = visibleCells_.find(indexPath);
    // An item that exists but is off screen also gives null.
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    ensureLoaded();
    // Compares addresses among visible cells, so a pooled cell has no index path; the touch
    // handlers rely on this to ignore cells that have left.
    for (const auto& [ip, c] : visibleCells_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLoaded();
    // Asks for a small square around the point, since an empty rectangle may meet no frame, then
    // tests the exact point. For (100, 50) the square runs from (99, 49) to (101, 51).
    for (const auto& a : layout_->layoutAttributesForElementsInRect(Rect(point.x - 1, point.y - 1, 2, 2)))
        if (a.category == CollectionElementCategory::Cell && a.frame.contains(point) && validIndexPath(a.indexPath))
            return a.indexPath;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    ensureLoaded();
    if (!validIndexPath(indexPath)) return std::nullopt;
    // Comes from the layout and needs no cell, which lets scrollToItem aim at items far off
    // screen.
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                        const IndexPath& indexPath) {
    ensureLoaded();
    // The lookup uses row 0 whatever row was passed in, so it finds views that the layout placed
    // under row 0 of their section.
    auto it = visibleSupplementary_.find({kind, IndexPath{indexPath.section, 0}});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated) {
    ensureLoaded();
    const auto a = layoutAttributesForItemAtIndexPath(indexPath);
    if (!a) {
        platform::logError("CollectionView: cannot scroll to item " + indexPath.description() + ": it does not exist");
        return;
    }
    const Rect f = a->frame;
    const Rect b = bounds();
    const EdgeInsets in = contentInset();
    // An axis that the position does not name keeps its present offset. Within one axis the first
    // match wins, so Top goes before CenteredVertically and Bottom.
    Point offset = b.origin;
    bool vertical = false, horizontal = false;
    if (hasAny(position, CollectionViewScrollPosition::Top)) {
        offset.y = f.minY() - in.top;
        vertical = true;
    } else if (hasAny(position, CollectionViewScrollPosition::CenteredVertically)) {
        // Centres within the area left by the insets. With height 600, insets of 50 at top and
        // bottom and an item centred at 1050, the offset is 1050 - 50 - 250 = 750; the free area
        // is then 800 to 1300, with 1050 in its middle.
        offset.y = f.midY() - in.top - (b.height() - in.vertical()) / 2;
        vertical = true;
    } else if (hasAny(position, CollectionViewScrollPosition::Bottom)) {
        offset.y = f.maxY() - b.height() + in.bottom;
        vertical = true;
    }
    if (hasAny(position, CollectionViewScrollPosition::Left)) {
        offset.x = f.minX() - in.left;
        horizontal = true;
    } else if (hasAny(position, CollectionViewScrollPosition::CenteredHorizontally)) {
        offset.x = f.midX() - in.left - (b.width() - in.horizontal()) / 2;
        horizontal = true;
    } else if (hasAny(position, CollectionViewScrollPosition::Right)) {
        offset.x = f.maxX() - b.width() + in.right;
        horizontal = true;
    }
    if (!vertical && !horizontal) {
        // With no position named, the scroll view is just asked to bring the item into view.
        scrollRectToVisible(f, animated);
        return;
    }
    // Clamping matters near the ends, where an item cannot be centred without scrolling past the
    // content.
    setContentOffset(clampedContentOffset(offset), animated);
}

// --- Selection ---

void CollectionView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
    if (!allows && selected_.size() > 1) {
        // Of several selected items the first by index path stays. The loop walks a copy because
        // setItemSelected erases from selected_.
        const IndexPath first = *selected_.begin();
        for (const IndexPath& ip : std::set(selected_))
            if (!(ip == first)) setItemSelected(ip, false);
    }
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

// selected_ is the record and the cell only mirrors it. An item off screen has no cell to update;
// tile sets the state when it comes into view.
void CollectionView::setItemSelected(const IndexPath& ip, bool selected) {
    if (selected)
        selected_.insert(ip);
    else
        selected_.erase(ip);
    auto it = visibleCells_.find(ip);
    if (it != visibleCells_.end() && it->second->isSelected() != selected) it->second->setSelected(selected);
}

void CollectionView::selectItem(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position) {
    ensureLoaded();
    if (!validIndexPath(indexPath)) return;
    if (!allowsMultipleSelection_)
        for (const IndexPath& ip : std::set(selected_))
            if (!(ip == indexPath)) setItemSelected(ip, false);
    setItemSelected(indexPath, true);
    if (position != CollectionViewScrollPosition::None) scrollToItem(indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
    ensureLoaded();
    setItemSelected(indexPath, false);
}

bool CollectionView::userSelect(const IndexPath& ip) {
    if (!allowsSelection_ || !validIndexPath(ip)) return false;
    auto keep = selfCollection();
    auto d = delegate();
    // With multiple selection, a tap on a selected item deselects it if the delegate agrees.
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        if (d && !d->collectionViewShouldDeselectItemAtIndexPath(*this, ip)) return false;
        setItemSelected(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
        return true;
    }
    // Asked before anything is deselected, so a refusal leaves the old selection whole. With
    // single selection, tapping the selected item again passes through here and reports didSelect
    // once more.
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return false;
    if (!allowsMultipleSelection_) {
        // The others are deselected and reported before the new item is, so the delegate hears of
        // the old one first.
        for (const IndexPath& other : std::set(selected_)) {
            if (other == ip) continue;
            setItemSelected(other, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, other);
        }
    }
    setItemSelected(ip, true);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
    return true;
}

bool CollectionView::tapItem(const IndexPath& indexPath) {
    ensureLoaded();
    auto it = visibleCells_.find(indexPath);
    if (it == visibleCells_.end() || !allowsSelection_) return false;
    auto keep = selfCollection();
    auto d = delegate();
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, indexPath)) return false;
    it->second->setHighlighted(true);
    if (d) d->collectionViewDidHighlightItemAtIndexPath(*this, indexPath);
    // The cell is looked up again because the delegate call above may have reloaded the collection
    // and replaced it.
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setHighlighted(false);
    if (d) d->collectionViewDidUnhighlightItemAtIndexPath(*this, indexPath);
    return userSelect(indexPath);
}

void CollectionView::cellTouchBegan(CollectionViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_) return;
    auto d = delegate();
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, *ip)) return;
    // Remembers which item the touch started on; cellTouchCancelled and cellTapped act only if the
    // cell still stands for that item.
    highlighted_ = ip;
    cell.setHighlighted(true);
    if (d) d->collectionViewDidHighlightItemAtIndexPath(*this, *ip);
}

void CollectionView::cellTouchCancelled(CollectionViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip || !highlighted_ || !(*highlighted_ == *ip)) return;
    highlighted_.reset();
    cell.setHighlighted(false);
    if (auto d = delegate()) d->collectionViewDidUnhighlightItemAtIndexPath(*this, *ip);
}

void CollectionView::cellTapped(CollectionViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    // A tap counts only after a cellTouchBegan that highlighted this item, so a delegate that
    // refuses the highlight also prevents the selection.
    if (!ip || !highlighted_ || !(*highlighted_ == *ip)) return;
    auto keep = selfCollection();
    // Ends the highlight and reports it before selection starts. ip is a local copy, so it
    // outlives the reset of highlighted_.
    cellTouchCancelled(cell);
    userSelect(*ip);
}

}  // namespace ui
