/*
 * Shows rows in sections inside a scroll view, creating cells only for the rows in sight. A reload
 * asks the data source for counts, titles and heights and turns them into a model of offsets;
 * tile() then compares the model with the visible rectangle, recycles cells that left and obtains
 * those that came in. Edits are gathered in a batch that maps old index paths to new ones, and a
 * batch that does not fit ends in a reload. While busy_ is set, calls back into the table answer
 * from the present model and reloads wait for the end of tile(). Selection, highlight and swipe
 * state are kept by index path, not in the cells.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>

#include "platform/date/date_settings.h"
#include "platform/log/log.h"
#include "platform/ui/event.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {

// NaN, infinite and negative heights become 0, so row offsets never decrease; the binary searches
// over rowTops depend on that order.
Float sanitizeHeight(Float h) { return std::isfinite(h) && h > 0 ? h : 0; }

// A prefix test: rfind() from position 0 can only match at the start, so "zh" and "zh-Hans" pass.
// It selects the default title of the delete button.
bool chineseLocale() { return platform::defaultLocale().rfind("zh", 0) == 0; }

// The default header or footer for a section title.
class TitleHeaderFooterView : public TableViewHeaderFooterView {
public:
    // Adds nothing but a type of its own, by which the dynamic casts below tell the table's title
    // views from those of the delegate.
    TitleHeaderFooterView() : TableViewHeaderFooterView(std::nullopt) {}
};

// The section index along the right edge: the titles stacked in the middle;
// a touch picks the entry under it.
class SectionIndexView : public View {
public:
    static constexpr Float kEntryHeight = 15;

    // The table holds this view, so the way back is weak to avoid a cycle.
    explicit SectionIndexView(std::weak_ptr<TableView> table) : View(Rect::zero()), table_(std::move(table)) {
        setOpaque(false);
    }
    void setTitles(std::vector<std::string> titles, Color color) {
        titles_ = std::move(titles);
        color_ = color;
        setNeedsDisplay();
    }
    const std::vector<std::string>& titles() const { return titles_; }

    void draw(Canvas& canvas, const Rect&) override {
        const Rect b = bounds();
        const Float top = entriesTop();
        const Font font = Font::boldSystemFont(11);
        for (std::size_t i = 0; i < titles_.size(); ++i)
            canvas.drawText(titles_[i], Rect(0, top + static_cast<Float>(i) * kEntryHeight, b.width(), kEntryHeight),
                            font, color_, TextAlignment::Center, LineBreakMode::Clip, 1);
    }
    void touchesBegan(const TouchSet& touches, const Event&) override { pick(touches); }
    void touchesMoved(const TouchSet& touches, const Event&) override { pick(touches); }
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

private:
    // 26 titles take 390 points, so in a height of 480 they start at 45. If the titles are taller
    // than the view they start at 0 and run out at the bottom.
    Float entriesTop() const {
        return std::max<Float>(0, (bounds().height() - static_cast<Float>(titles_.size()) * kEntryHeight) / 2);
    }
    void pick(const TouchSet& touches) {
        if (touches.empty() || !touches.front() || titles_.empty()) return;
        const Point p = touches.front()->locationInView(this);
        // floor() rounds down for negative values too. With entries from 45, y 80 gives 2.33 and
        // so entry 2, while y 20 gives -2, which the clamp turns into the first entry. Touches
        // below the last title pick the last one.
        const long i = static_cast<long>(std::floor((p.y - entriesTop()) / kEntryHeight));
        const int index = static_cast<int>(std::clamp<long>(i, 0, static_cast<long>(titles_.size()) - 1));
        if (auto table = table_.lock()) table->tapSectionIndex(index);
    }

    std::weak_ptr<TableView> table_;
    std::vector<std::string> titles_;
    Color color_;
};

}  // namespace

// --- Delegate defaults ---

Float TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

Float TableViewDelegate::tableViewEstimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

// --- Construction ---

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kDefaultPlainSectionHeaderHeight
                                                          : kDefaultGroupedSectionHeaderHeight),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kDefaultPlainSectionHeaderHeight
                                                          : kDefaultGroupedSectionHeaderHeight) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::groupTableViewBackground());
}

TableView::~TableView() = default;

// Asks nothing yet: the source is queried by the next layout or by the first getter that calls
// ensureLoaded().
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The same object also serves as the scroll view's delegate, so one registration covers both
    // sets of calls.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    needsReload_ = true;
    setNeedsLayout();
}

// --- Model ---

void TableView::ensureLoaded() {
    // During a callback the table answers from the model it has, because loading here would start
    // a second query inside the first.
    if (needsReload_ && !busy_) reloadData();
}

// Row and section are checked from below as well, since both are signed; the section test must
// come before the lookup.
bool TableView::validIndexPath(const IndexPath& p) const {
    return p.section >= 0 && p.section < static_cast<int>(sections_.size()) && p.row >= 0 &&
           p.row < sections_[static_cast<std::size_t>(p.section)].rows;
}

// Without a data source there are no sections at all. Negative answers count as 0, so the later
// sizes cannot underflow.
std::vector<int> TableView::queryCounts() {
    std::vector<int> counts;
    auto ds = dataSource();
    if (!ds) return counts;
    const bool wasBusy = busy_;
    busy_ = true;
    const int n = std::max(0, ds->numberOfSectionsInTableView(*this));
    counts.reserve(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) counts.push_back(std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)));
    // Puts back the earlier value rather than false, so a caller that was already busy stays busy.
    busy_ = wasBusy;
    return counts;
}

// A height that is not finite gives 0, and any negative one means automatic. Automatic takes the
// table's header height when there is a title; without a title it takes the grouped spacing, or 0
// in a plain table. A height of 0 or more is used as it is.
Float TableView::headerHeightFor(int section, const std::optional<std::string>& title) {
    auto d = delegate();
    Float h = d ? d->tableViewHeightForHeaderInSection(*this, section) : kTableViewAutomaticDimension;
    if (!std::isfinite(h)) return 0;
    if (h < 0) return title ? sectionHeaderHeight_ : (style_ == TableViewStyle::Grouped ? kGroupedSectionSpacing : 0);
    return h;
}

// The same rules as for headers, with the footer's own default height.
Float TableView::footerHeightFor(int section, const std::optional<std::string>& title) {
    auto d = delegate();
    Float h = d ? d->tableViewHeightForFooterInSection(*this, section) : kTableViewAutomaticDimension;
    if (!std::isfinite(h)) return 0;
    if (h < 0) return title ? sectionFooterHeight_ : (style_ == TableViewStyle::Grouped ? kGroupedSectionSpacing : 0);
    return h;
}

// Rebuilds sections_ for counts that the caller has already fetched. busy_ must stay set
// throughout: `sec` refers into the vector, and a nested reload would replace it.
void TableView::queryDetails(const std::vector<int>& counts) {
    auto ds = dataSource();
    auto d = delegate();
    const bool wasBusy = busy_;
    busy_ = true;
    sections_.assign(counts.size(), Section{});
    for (std::size_t s = 0; s < counts.size(); ++s) {
        Section& sec = sections_[s];
        const int si = static_cast<int>(s);
        sec.rows = counts[s];
        if (ds) {
            sec.headerTitle = ds->tableViewTitleForHeaderInSection(*this, si);
            sec.footerTitle = ds->tableViewTitleForFooterInSection(*this, si);
        }
        // The titles are read first because an automatic height depends on whether there is one.
        sec.headerHeight = headerHeightFor(si, sec.headerTitle);
        // One entry more than there are rows, measured from the bottom of the header: heights 44,
        // 60, 44 give 0, 44, 104, 148. The last entry is the height of all rows, and even an empty
        // section has its 0.
        sec.rowTops.resize(static_cast<std::size_t>(sec.rows) + 1);
        Float y = 0;
        for (int r = 0; r < sec.rows; ++r) {
            sec.rowTops[static_cast<std::size_t>(r)] = y;
            y += sanitizeHeight(d ? d->tableViewHeightForRowAtIndexPath(*this, IndexPath{si, r}) : rowHeight_);
        }
        sec.rowTops[static_cast<std::size_t>(sec.rows)] = y;
        sec.footerHeight = footerHeightFor(si, sec.footerTitle);
    }
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    busy_ = wasBusy;
    layoutModel();
}

// Stacks the stored heights and asks the data source nothing. A table header of 50 and sections of
// 100 and 200 give section tops 50 and 150 and a content height of 350. The header and footer
// views keep their own height and take the table's width.
void TableView::layoutModel() {
    const Float width = bounds().width();
    Float y = 0;
    if (tableHeaderView_) {
        const Float h = tableHeaderView_->frame().height();
        tableHeaderView_->setFrame(Rect(0, 0, width, h));
        y = h;
    }
    sectionsTop_ = y;
    for (Section& sec : sections_) {
        sec.top = y;
        y += sec.height();
    }
    if (tableFooterView_) {
        const Float h = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect(0, y, width, h));
        y += h;
    }
    contentHeight_ = y;
    setContentSize(Size{width, contentHeight_});
}

// For changes that leave row and section heights alone; refreshGeometry() is the one that asks for
// heights again.
void TableView::relayout() {
    if (!loaded_ || busy_) return;
    layoutModel();
    clampOffsetAfterChange();
    tile();
}

void TableView::refreshGeometry() {
    if (!loaded_ || busy_) return;
    std::vector<int> counts;
    counts.reserve(sections_.size());
    // Reuses the known counts, so rows that the data source has gained or lost show up only
    // through a reload or an update.
    for (const Section& s : sections_) counts.push_back(s.rows);
    // Dropping the views makes tile() obtain them again for the new titles and heights.
    dropHeaderFooterViews();
    queryDetails(counts);
    clampOffsetAfterChange();
    tile();
}

// Leaves an active drag or deceleration alone. Otherwise an offset past the new end is pulled
// back: if the maximum falls to 200, an offset of 500 becomes 200. An offset above the top is not
// touched.
void TableView::clampOffsetAfterChange() {
    if (isDragging() || isDecelerating()) return;
    const Point offset = contentOffset();
    const Point max = maximumContentOffset();
    if (offset.y > max.y) setBounds(Rect(Point{offset.x, max.y}, bounds().size));
}

void TableView::reloadData() {
    // Called from inside a query or a callback, the reload is only noted; tile() runs it when it
    // has finished.
    if (busy_) {
        reloadPending_ = true;
        return;
    }
    auto keep = selfTable();
    // The fresh counts already contain any edits recorded so far, and applying those afterwards
    // would count them twice.
    batch_.clear();
    // Must come before the cells are recycled, as endSwipe() finds the swiped cell in
    // visibleCells_.
    endSwipe(true);
    highlighted_.reset();
    selected_.clear();
    // Walks a copy because enqueue() calls the delegate, which may call back into the table.
    for (auto& [ip, cell] : std::map(visibleCells_)) enqueue(ip, cell);
    visibleCells_.clear();
    dropHeaderFooterViews();
    loaded_ = true;
    // Cleared before the queries, so a getter called from a callback does not see a table still
    // waiting to load.
    needsReload_ = false;
    queryDetails(queryCounts());
    updateSectionIndex();
    clampOffsetAfterChange();
    tile();
}

void TableView::recordUpdate(const std::function<void(ListUpdateBatch&)>& change) {
    // A table that has not loaded yet (or must reload anyway) gets every
    // change from its next reload.
    if (needsReload_ || !loaded_) {
        // Outside beginUpdates() a table waiting for a reload does it now, which includes the
        // change. One that has never loaded stays untouched until something first needs its
        // contents.
        if (updateDepth_ == 0 && !busy_ && loaded_) reloadData();
        return;
    }
    change(batch_);
    // A single edit outside beginUpdates() is a batch of its own.
    if (updateDepth_ == 0) applyBatch();
}

// Calls nest, and only the outermost endUpdates() applies the batch.
void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // An endUpdates() without its beginUpdates() is ignored, so the depth cannot fall below zero.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) applyBatch();
}

void TableView::applyBatch() {
    // The model cannot be changed in the middle of a query, so the edits give way to a full reload
    // afterwards.
    if (busy_) {
        batch_.clear();
        reloadPending_ = true;
        return;
    }
    if (needsReload_ || !loaded_) {
        batch_.clear();
        reloadData();
        return;
    }
    auto keep = selfTable();
    // The model still holds the counts from before the edits, and the data source is asked for
    // those after them. It must therefore have changed its own data before the batch is applied.
    std::vector<int> oldCounts;
    oldCounts.reserve(sections_.size());
    for (const Section& s : sections_) oldCounts.push_back(s.rows);
    const std::vector<int> newCounts = queryCounts();
    std::string error;
    const auto mapping = batch_.resolve(oldCounts, newCounts, error);
    // Emptied before the result is looked at, so neither path leaves old edits for the next batch.
    batch_.clear();
    if (!mapping) {
        platform::logError("TableView: invalid update (" + error + "); reloading the table");
        reloadData();
        return;
    }
    // An open swipe follows its row to the new path. If the row is gone the swipe ends here, while
    // visibleCells_ still uses the old paths that endSwipe() looks up.
    if (swipedRow_) {
        if (auto moved = mapping->map(*swipedRow_))
            swipedRow_ = moved;
        else
            endSwipe(true);
    }
    highlighted_.reset();
    // Cells whose rows survive are kept under their new paths; the others go to enqueue() and so
    // back to the pool.
    mapping->remap(visibleCells_, [this](const IndexPath& ip, const auto& cell) { enqueue(ip, cell); });
    selected_ = mapping->map(selected_);
    dropHeaderFooterViews();
    queryDetails(newCounts);
    updateSectionIndex();
    // Kept cells are not requested again, but their frame, selection and separator depend on the
    // path. In a grouped table, for example, a row may have become the last of its section.
    for (auto& [ip, cell] : visibleCells_) configureCell(*cell, ip);
    clampOffsetAfterChange();
    tile();
}

// The animation argument is unused here and in the other edits below: the result is shown as soon
// as the batch is applied.
void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.reloadItems(indexPaths); });
}
void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.reloadSections(sections); });
}
void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.insertItems(indexPaths); });
}
void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.deleteItems(indexPaths); });
}
void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.insertSections(sections); });
}
void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation) {
    recordUpdate([&](ListUpdateBatch& b) { b.deleteSections(sections); });
}
// Both paths go into the same batch as inserts and deletes, so a move can be combined with them.
void TableView::moveRow(const IndexPath& from, const IndexPath& to) {
    recordUpdate([&](ListUpdateBatch& b) { b.moveItem(from, to); });
}

void TableView::reloadSectionIndexTitles() {
    // A table not yet loaded gets the titles with its first reload, and a busy one is in the
    // middle of its queries.
    if (!loaded_ || busy_) return;
    if (auto ds = dataSource()) {
        busy_ = true;
        indexTitles_ = ds->sectionIndexTitlesForTableView(*this);
        busy_ = false;
    }
    updateSectionIndex();
    tile();
}

// Loads first when needed, so the count is right even before the first layout.
int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureLoaded();
    // An unknown section has 0 rows instead of causing an error.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

// --- Geometry ---

Rect TableView::rectForSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.height());
}

// The resting place at the top of the section; a pinned header in a plain table may be drawn
// lower, where tile() puts it.
Rect TableView::rectForHeaderInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    // The last entry of rowTops is the height of all rows, so the footer starts right below them.
    return Rect(0, s.top + s.headerHeight + s.rowTops.back(), bounds().width(), s.footerHeight);
}

Rect TableView::rectForRow(const IndexPath& p) {
    ensureLoaded();
    if (!validIndexPath(p)) return Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(p.section)];
    const auto r = static_cast<std::size_t>(p.row);
    // With the section at 100, a header of 28 and rowTops of 0, 44, 104, 148, row 1 starts at 100
    // + 28 + 44 = 172 and is 104 - 44 = 60 high.
    return Rect(0, s.top + s.headerHeight + s.rowTops[r], bounds().width(), s.rowTops[r + 1] - s.rowTops[r]);
}

// Points on a header, a footer or outside the sections give no row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        const Float rowsTop = s.top + s.headerHeight;
        if (point.y < rowsTop || point.y >= rowsTop + s.rowTops.back()) continue;
        // Finds the first row top beyond the point; the row before it is the one hit. For tops 0,
        // 44, 104 and a point at 50 the search stops at 104, which gives row 1. Rows of height 0
        // share their top with the next row and are passed over.
        const auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), point.y - rowsTop);
        const long r = static_cast<long>(it - s.rowTops.begin()) - 1;
        if (r >= 0 && r < s.rows) return IndexPath{static_cast<int>(si), static_cast<int>(r)};
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLoaded();
    std::vector<IndexPath> out;
    const Rect r = rect.standardized();
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        const Float rowsTop = s.top + s.headerHeight;
        if (rowsTop + s.rowTops.back() <= r.minY()) continue;
        // Sections are stacked downwards, so none after this one can reach into the rectangle.
        if (rowsTop >= r.maxY()) break;
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), r.minY() - rowsTop);
        // Starts at the row under the upper edge. If the section begins below that edge the search
        // gives -1, which is raised to 0.
        long row = std::max<long>(0, static_cast<long>(it - s.rowTops.begin()) - 1);
        for (; row < s.rows; ++row) {
            const auto ru = static_cast<std::size_t>(row);
            const Float top = rowsTop + s.rowTops[ru];
            if (top >= r.maxY()) break;
            const Float bottom = rowsTop + s.rowTops[ru + 1];
            // Leaves out rows that only touch the upper edge and rows without height. For rows of
            // 44, a rectangle from 44 to 88 gives row 1 alone.
            if (bottom > r.minY() && bottom > top)
                out.push_back(IndexPath{static_cast<int>(si), static_cast<int>(row)});
        }
    }
    return out;
}

// The origin of the bounds is the scroll offset, so the bounds are the part of the content in
// sight.
Rect TableView::visibleRect() const { return bounds(); }

// --- Tiling ---

void TableView::enqueue(const IndexPath& ip, const std::shared_ptr<TableViewCell>& cell) {
    // Ends the swipe here instead of through endSwipe(), because tile() has already taken the cell
    // out of visibleCells_, where endSwipe() would look for it.
    if (swipedRow_ && *swipedRow_ == ip) {
        cell->hideSwipeButtons();
        swipedRow_.reset();
        swipeActions_.clear();
        if (auto d = delegate()) d->tableViewDidEndEditingRowAtIndexPath(*this, ip);
    }
    if (highlighted_ && *highlighted_ == ip) highlighted_.reset();
    cell->removeFromSuperview();
    cell->detach();
    if (auto d = delegate()) d->tableViewDidEndDisplayingCell(*this, *cell, ip);
    // Only cells with an identifier can be asked for again, so the table lets go of the others.
    if (cell->reuseIdentifier() && !cell->reuseIdentifier()->empty())
        cellPool_[*cell->reuseIdentifier()].push_back(cell);
}

// An app may hand back a cell it kept itself while that cell still waits in the pool. Left there,
// it could be given out for a second row while in use.
void TableView::removeFromPool(const TableViewCell* cell) {
    if (!cell->reuseIdentifier()) return;
    auto it = cellPool_.find(*cell->reuseIdentifier());
    if (it == cellPool_.end()) return;
    std::erase_if(it->second, [cell](const std::shared_ptr<TableViewCell>& c) { return c.get() == cell; });
}

std::shared_ptr<TableViewCell> TableView::obtainCell(const IndexPath& ip) {
    auto ds = dataSource();
    // The source may build a cell or take one from the pool. Without a cell an empty one stands
    // in, so tile() has something to place for each row.
    std::shared_ptr<TableViewCell> cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
    if (!cell) {
        platform::logError("TableView: the data source gave no cell for row " + ip.description());
        cell = std::make_shared<TableViewCell>();
    }
    removeFromPool(cell.get());
    // A data source that hands one cell out for two rows: it moves here.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end(); ++it) {
        if (it->second == cell && !(it->first == ip)) {
            // The old entry is erased without enqueue(), since the cell is still in use and must
            // not be detached or pooled.
            visibleCells_.erase(it);
            break;
        }
    }
    return cell;
}

// Brings a cell in line with the table's state for its row. The path must be valid, as the section
// is looked up without a check; setters run only on a difference where the cell can tell the
// current value.
void TableView::configureCell(TableViewCell& cell, const IndexPath& ip) {
    cell.attach(selfTable());
    const Rect r = rectForRow(ip);
    if (!(cell.frame() == r)) cell.setFrame(r);
    if (cell.isEditing() != editing_) cell.setEditing(editing_, false);
    // The delegate is asked for a style only while editing; otherwise the style is None, which
    // also clears one left on a recycled cell.
    const TableViewCellEditingStyle editStyle = editing_ ? editingStyleFor(ip) : TableViewCellEditingStyle::None;
    if (cell.editingStyle() != editStyle) cell.setEditingStyleForTable(editStyle);
    if (editing_) {
        auto d = delegate();
        cell.setShouldIndentWhileEditing(d ? d->tableViewShouldIndentWhileEditingRowAtIndexPath(*this, ip) : true);
    }
    // selected_ is the record, so a selected row that scrolls out and back is marked again,
    // whichever cell it gets.
    const bool selected = selected_.count(ip) > 0;
    if (cell.isSelected() != selected) cell.setSelected(selected, false);
    EdgeInsets inset = separatorInset_;
    // The last row of a grouped section gets a separator without inset, as it closes the group.
    if (style_ == TableViewStyle::Grouped && ip.row == sections_[static_cast<std::size_t>(ip.section)].rows - 1)
        inset = EdgeInsets::zero();
    cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, inset);
}

// The delegate's view wins, then a default view for the title. Null means that the section shows
// nothing there, even if it has a height.
std::shared_ptr<View> TableView::obtainHeaderFooter(int section, bool header) {
    auto d = delegate();
    std::shared_ptr<View> view;
    if (d)
        view = header ? d->tableViewViewForHeaderInSection(*this, section)
                      : d->tableViewViewForFooterInSection(*this, section);
    if (view) return view;
    const Section& s = sections_[static_cast<std::size_t>(section)];
    const std::optional<std::string>& title = header ? s.headerTitle : s.footerTitle;
    if (!title) return nullptr;
    std::shared_ptr<TableViewHeaderFooterView> titleView;
    // Title views are shared between headers and footers, so text, font and both colours are set
    // again each time.
    if (!titleViewPool_.empty()) {
        titleView = titleViewPool_.back();
        titleViewPool_.pop_back();
    } else {
        titleView = std::make_shared<TitleHeaderFooterView>();
    }
    const auto& label = titleView->textLabel();
    label->setText(*title);
    if (style_ == TableViewStyle::Plain) {
        titleView->setBackgroundColor(Color::rgb(247, 247, 247));
        label->setFont(Font::boldSystemFont(14));
        label->setTextColor(Color::black());
    } else {
        titleView->setBackgroundColor(Color::clear());
        label->setFont(Font::systemFont(header ? 14 : 13));
        label->setTextColor(Color::rgb(109, 109, 114));
    }
    return titleView;
}

// Takes all header and footer views off the table and pools what can be used again. Empty maps
// make the next tile() ask for the views afresh.
void TableView::dropHeaderFooterViews() {
    auto drop = [this](std::map<int, std::shared_ptr<View>>& views) {
        for (auto& [section, view] : views) {
            if (!view) continue;
            view->removeFromSuperview();
            // This cast comes first because a title view is also a TableViewHeaderFooterView, and
            // would otherwise miss its own pool.
            if (auto title = std::dynamic_pointer_cast<TitleHeaderFooterView>(view)) {
                titleViewPool_.push_back(title);
            } else if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view)) {
                if (reusable->reuseIdentifier() && !reusable->reuseIdentifier()->empty())
                    headerFooterPool_[*reusable->reuseIdentifier()].push_back(reusable);
            }
        }
        views.clear();
    };
    drop(headerViews_);
    drop(footerViews_);
}

// Brings the subviews in line with the model and the visible rectangle. It runs on each scroll
// step, so whatever is already in place is left alone. Cells that left are pooled before new ones
// are requested, which lets one scroll step reuse them.
void TableView::tile() {
    if (!loaded_ || busy_) return;
    auto keep = selfTable();
    // The callbacks below may scroll, reload or ask for layout; with this set, such calls return
    // early or are noted for later.
    busy_ = true;
    const Rect vis = visibleRect();
    const Float width = bounds().width();

    // Rows.
    const std::vector<IndexPath> needed = indexPathsForRowsInRect(vis);
    const std::set<IndexPath> neededSet(needed.begin(), needed.end());
    // A copy, as the loop erases from the original.
    for (auto& [ip, cell] : std::map(visibleCells_)) {
        if (!neededSet.count(ip)) {
            // Erased before enqueue(), so a delegate that looks up the row during the callback no
            // longer finds the cell.
            visibleCells_.erase(ip);
            enqueue(ip, cell);
        }
    }
    for (const IndexPath& ip : needed) {
        auto it = visibleCells_.find(ip);
        if (it != visibleCells_.end()) {
            const Rect r = rectForRow(ip);
            if (!(it->second->frame() == r)) it->second->setFrame(r);
            continue;
        }
        std::shared_ptr<TableViewCell> cell = obtainCell(ip);
        // Entered before the delegate hears of the cell, so looking up the row from there already
        // works.
        visibleCells_[ip] = cell;
        configureCell(*cell, ip);
        // New cells go below the other subviews, just above the background view if there is one,
        // so headers and the index stay on top.
        if (backgroundView_ && backgroundView_->superview().get() == this)
            insertSubviewAboveSubview(cell, backgroundView_);
        else if (cell->superview().get() != this)
            insertSubview(cell, 0);
        if (auto d = delegate()) d->tableViewWillDisplayCell(*this, *cell, ip);
    }

    // Section headers and footers.
    const Float pinTop = vis.minY() + contentInset().top;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        const int section = static_cast<int>(si);
        const Float end = s.top + s.height();
        // Touching an edge does not count: a section that ends exactly at the top of the visible
        // part is out.
        const bool sectionVisible = end > vis.minY() && s.top < vis.maxY();
        auto place = [&](std::map<int, std::shared_ptr<View>>& views, bool header, Rect rect) {
            // A plain header moves along with its section, so it shows while any part of that
            // section does. The others show only while their own rectangle is in sight, and none
            // shows without a height.
            const bool show = rect.height() > 0 && (header && style_ == TableViewStyle::Plain
                                                        ? sectionVisible
                                                        : rect.maxY() > vis.minY() && rect.minY() < vis.maxY());
            auto it = views.find(section);
            if (!show) {
                if (it != views.end()) {
                    // Holds the view after its entry is erased, for the steps that remove and pool
                    // it.
                    std::map<int, std::shared_ptr<View>> one{{section, it->second}};
                    views.erase(it);
                    if (one.begin()->second) {
                        one.begin()->second->removeFromSuperview();
                        if (auto title = std::dynamic_pointer_cast<TitleHeaderFooterView>(one.begin()->second))
                            titleViewPool_.push_back(title);
                        else if (auto reusable =
                                     std::dynamic_pointer_cast<TableViewHeaderFooterView>(one.begin()->second);
                                 reusable && reusable->reuseIdentifier() && !reusable->reuseIdentifier()->empty())
                            headerFooterPool_[*reusable->reuseIdentifier()].push_back(reusable);
                    }
                }
                return;
            }
            // A null result is stored too, so the delegate is not asked again on each scroll step.
            if (it == views.end()) it = views.emplace(section, obtainHeaderFooter(section, header)).first;
            const std::shared_ptr<View>& view = it->second;
            if (!view) return;
            if (!(view->frame() == rect)) view->setFrame(rect);
            if (view->superview().get() != this) addSubview(view);
        };
        Rect headerRect(0, s.top, width, s.headerHeight);
        // A plain header sticks to the upper edge until the end of its section pushes it out. For
        // a section from 100 to 400 with a header of 28 and no footer, an edge at 200 puts it at
        // 200, and an edge at 390 puts it at 372.
        if (style_ == TableViewStyle::Plain && pinTop > s.top)
            headerRect.origin.y = std::max(s.top, std::min(pinTop, end - s.footerHeight - s.headerHeight));
        place(headerViews_, true, headerRect);
        place(footerViews_, false, Rect(0, end - s.footerHeight, width, s.footerHeight));
    }
    // Pinned headers stay above the rows that pass under them.
    if (style_ == TableViewStyle::Plain)
        for (auto& [section, view] : headerViews_)
            if (view) bringSubviewToFront(view);

    if (backgroundView_) {
        // Resized to the visible part on each pass, so the background stays still while the rows
        // scroll.
        backgroundView_->setFrame(vis);
        if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    }
    if (indexView_) {
        const EdgeInsets in = contentInset();
        // Follows the offset, and so stays at the right edge between the top and bottom insets.
        indexView_->setFrame(Rect(vis.maxX() - kSectionIndexWidth, vis.minY() + in.top, kSectionIndexWidth,
                                  std::max<Float>(0, vis.height() - in.vertical())));
        bringSubviewToFront(indexView_);
    }
    busy_ = false;
    // The flag is cleared first because reloadData() ends in tile() again and would otherwise
    // repeat without end.
    if (reloadPending_) {
        reloadPending_ = false;
        reloadData();
    }
}

void TableView::updateSectionIndex() {
    int rows = 0;
    for (const Section& s : sections_) rows += s.rows;
    // The minimum applies to the rows of all sections together: with 20 required, two sections of
    // 12 rows show the index and two of 8 do not.
    const bool show = !indexTitles_.empty() && rows >= sectionIndexMinimumRows_;
    if (!show) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_.reset();
        return;
    }
    if (!indexView_) {
        indexView_ = std::make_shared<SectionIndexView>(selfTable());
        addSubview(indexView_);
    }
    indexView_->setBackgroundColor(sectionIndexBackgroundColor_.value_or(Color::clear()));
    // The cast holds because the view made above is of this type.
    static_cast<SectionIndexView&>(*indexView_).setTitles(indexTitles_, sectionIndexColor_.value_or(tintColor()));
}

std::shared_ptr<View> TableView::sectionIndexView() const { return indexView_; }

// The link from scrolling to the rows: each change of offset renews the set of visible cells.
void TableView::contentOffsetDidChange(Point) { tile(); }

void TableView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    if (bounds().width() != oldSize.width) {
        // A new width alters the frames of the rows in sight. Their heights are kept, since
        // relayout() does not ask for them again.
        for (auto& [ip, cell] : visibleCells_) cell->setFrame(rectForRow(ip));
    }
    relayout();
}

void TableView::setContentInset(const EdgeInsets& insets) {
    ScrollView::setContentInset(insets);
    // The top inset decides where headers pin and where the index starts.
    tile();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The first layout after a new data source or delegate does its loading here.
    ensureLoaded();
    tile();
}

void TableView::willBeginDraggingHook() { endSwipe(true); }

// Claims the pan only when it starts on a row, and remembers that row for when the pan ends.
bool TableView::takesSidewaysPan(Point location) {
    panRow_ = indexPathForRowAtPoint(location);
    return panRow_.has_value();
}

void TableView::sidewaysPanEnded(Point translation) {
    const std::optional<IndexPath> row = panRow_;
    panRow_.reset();
    if (!row) return;
    // A pan to the left must cover at least kSwipeDistance to open the buttons, and a shorter one
    // does nothing; any pan to the right closes them. The row counted is the one where the pan
    // began, not the one under the finger at the end.
    if (translation.x <= -kSwipeDistance) {
        if (!(swipedRow_ && *swipedRow_ == *row)) swipeToDelete(*row);
    } else if (translation.x > 0) {
        endSwipe(true);
    }
}

// --- Cells ---

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Searches the cells in sight, so a pooled or foreign cell gives no path.
    ensureLoaded();
    for (const auto& [ip, c] : visibleCells_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// Gives null for a row out of sight, even a valid one; no cell is made for the question.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    ensureLoaded();
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

// In index path order, since the map is sorted by it, not in the order the cells were made.
std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    ensureLoaded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    out.reserve(visibleCells_.size());
    for (const auto& [ip, cell] : visibleCells_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLoaded();
    std::vector<IndexPath> out;
    out.reserve(visibleCells_.size());
    for (const auto& [ip, cell] : visibleCells_) out.push_back(ip);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    ensureLoaded();
    auto it = headerViews_.find(section);
    // Null when the section has no view, and also when its header is out of sight.
    return it == headerViews_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    ensureLoaded();
    auto it = footerViews_.find(section);
    return it == footerViews_.end() ? nullptr : it->second;
}

// --- Reuse ---

void TableView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
    // An empty factory removes the registration.
    if (factory)
        cellFactories_[reuseIdentifier] = std::move(factory);
    else
        cellFactories_.erase(reuseIdentifier);
}

// Takes the most recently pooled cell first and resets it; only with an empty pool does it call
// the factory. The caller then owns the cell, and one it does not return to the table is lost to
// the pool.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier) {
    auto it = cellPool_.find(reuseIdentifier);
    if (it != cellPool_.end() && !it->second.empty()) {
        std::shared_ptr<TableViewCell> cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto f = cellFactories_.find(reuseIdentifier);
    if (f != cellFactories_.end()) return f->second(reuseIdentifier);
    return nullptr;
}

// Never gives null: a missing registration is logged and answered with a plain cell. That cell
// carries the identifier, so it can be pooled later.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                            const IndexPath& indexPath) {
    if (auto cell = dequeueReusableCellWithIdentifier(reuseIdentifier)) return cell;
    platform::logError("TableView: no cell registered for identifier \"" + reuseIdentifier + "\" (row " +
                       indexPath.description() + ")");
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

void TableView::registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory) {
    if (factory)
        headerFooterFactories_[reuseIdentifier] = std::move(factory);
    else
        headerFooterFactories_.erase(reuseIdentifier);
}

// The same order as for cells, pool before factory, but callers must handle null.
std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& reuseIdentifier) {
    auto it = headerFooterPool_.find(reuseIdentifier);
    if (it != headerFooterPool_.end() && !it->second.empty()) {
        auto view = std::move(it->second.back());
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto f = headerFooterFactories_.find(reuseIdentifier);
    if (f != headerFooterFactories_.end()) return f->second(reuseIdentifier);
    return nullptr;
}

// Counts cells waiting in the pool, not those on screen.
std::size_t TableView::reusableCellCount() const {
    std::size_t n = 0;
    for (const auto& [id, cells] : cellPool_) n += cells.size();
    return n;
}

// --- Scrolling ---

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!validIndexPath(indexPath)) {
        platform::logError("TableView: cannot scroll to row " + indexPath.description() + ": it does not exist");
        return;
    }
    const Rect r = rectForRow(indexPath);
    const Rect b = bounds();
    const EdgeInsets in = contentInset();
    const Float visibleHeight = b.height() - in.vertical();
    Float y = b.minY();
    // With bounds 480 high, a top inset of 64 and a row from 1000 to 1044, Top gives 1000 - 64 =
    // 936, Middle gives 1022 - 64 - 208 = 750 and Bottom gives 1044 - 480 = 564.
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.minY() - in.top;
            break;
        case TableViewScrollPosition::Middle:
            y = r.midY() - in.top - visibleHeight / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.maxY() - b.height() + in.bottom;
            break;
        // Scrolls only as far as needed to bring the nearer edge in, and leaves a row that is
        // fully in sight where it is.
        case TableViewScrollPosition::None:
            if (r.minY() < b.minY() + in.top)
                y = r.minY() - in.top;
            else if (r.maxY() > b.maxY() - in.bottom)
                y = r.maxY() - b.height() + in.bottom;
            break;
    }
    // Rows near either end cannot reach every position, so the target is held within the
    // scrollable range.
    const Point target = clampedContentOffset(Point{b.minX(), y});
    setContentOffset(target, animated);
}

void TableView::scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated) {
    // "Nearest" here is the selected row with the lowest index path, whatever the scroll position.
    if (auto first = indexPathForSelectedRow()) scrollToRow(*first, position, animated);
}

// --- Appearance ---

void TableView::setRowHeight(Float height) {
    // Ignores values that are not finite or are negative and keeps the old height; 0 is accepted.
    if (!std::isfinite(height) || height < 0) return;
    rowHeight_ = height;
    // Asks for all heights again, as the delegate's default answer is this very value.
    refreshGeometry();
}

void TableView::setSectionHeaderHeight(Float height) {
    if (!std::isfinite(height) || height < 0) return;
    sectionHeaderHeight_ = height;
    refreshGeometry();
}

void TableView::setSectionFooterHeight(Float height) {
    if (!std::isfinite(height) || height < 0) return;
    sectionFooterHeight_ = height;
    refreshGeometry();
}

// Setting the same view again re-reads its height, as apps do after
// resizing it.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (view == tableHeaderView_) {
        relayout();
        return;
    }
    // The old view must leave first, as nothing else refers to it once the member is replaced.
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    relayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (view == tableFooterView_) {
        relayout();
        return;
    }
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    relayout();
    // draw() leaves out the lines below the last row while there is a footer view, so a change
    // means drawing again.
    setNeedsDisplay();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Placed at once, in case no tile() follows; later passes keep it on the visible part.
        backgroundView_->setFrame(bounds());
        insertSubview(backgroundView_, 0);
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Only cells in sight need this, because tile() configures the others as they appear. The
    // redraw is for the lines that the table draws itself.
    for (auto& [ip, cell] : visibleCells_) configureCell(*cell, ip);
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [ip, cell] : visibleCells_) configureCell(*cell, ip);
    setNeedsDisplay();
}

void TableView::setSeparatorInset(const EdgeInsets& insets) {
    separatorInset_ = insets;
    for (auto& [ip, cell] : visibleCells_) configureCell(*cell, ip);
    setNeedsDisplay();
}

const std::vector<std::string>& TableView::sectionIndexTitles() {
    ensureLoaded();
    return indexTitles_;
}

void TableView::setSectionIndexColor(std::optional<Color> color) {
    sectionIndexColor_ = color;
    // Before the first load there are no titles to show, and the reload reads the colour anyway.
    if (loaded_) updateSectionIndex();
}

void TableView::setSectionIndexBackgroundColor(std::optional<Color> color) {
    sectionIndexBackgroundColor_ = color;
    if (loaded_) updateSectionIndex();
}

void TableView::setSectionIndexMinimumDisplayRowCount(int count) {
    sectionIndexMinimumRows_ = std::max(0, count);
    if (loaded_) {
        updateSectionIndex();
        // The index view may just have been created, and tile() is what gives it a frame.
        tile();
    }
}

void TableView::draw(Canvas& canvas, const Rect& rect) {
    ScrollView::draw(canvas, rect);
    // The height test also protects the loop below, which steps by rowHeight_ and would not end
    // with 0.
    if (style_ != TableViewStyle::Plain || separatorStyle_ == TableViewCellSeparatorStyle::None || tableFooterView_ ||
        !loaded_ || rowHeight_ < 1)
        return;
    // Plain tables rule the empty space below the last row like rows.
    const Rect b = bounds();
    // One device pixel: half a point on a screen with scale 2.
    const Float line = 1 / Screen::main().scale();
    const Float width = std::max<Float>(0, b.width() - separatorInset_.left - separatorInset_.right);
    // The last row draws its own separator, so the first line here lies one row further down. With
    // content 100 high and rows of 44 the lines end at 144, 188 and so on.
    for (Float y = contentHeight_ + rowHeight_; y - line < b.maxY(); y += rowHeight_)
        if (y >= b.minY()) canvas.fillRect(Rect(separatorInset_.left, y - line, width, line), separatorColor_);
}

// --- Selection ---

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    // Selection made while editing follows other settings and is left alone. The loop uses a copy
    // because setRowSelected() erases from the set.
    if (!allows && !editing_)
        for (const IndexPath& ip : std::set(selected_)) setRowSelected(ip, false, false);
}

void TableView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
    if (!allows && selected_.size() > 1) {
        // Of several selected rows the one with the lowest index path stays.
        const IndexPath first = *selected_.begin();
        for (const IndexPath& ip : std::set(selected_))
            if (!(ip == first)) setRowSelected(ip, false, false);
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

// The one place that changes a single row's selection, keeping the set and the visible cell in
// step. It does not tell the delegate, and a row out of sight gets its look from configureCell()
// later.
void TableView::setRowSelected(const IndexPath& ip, bool selected, bool animated) {
    if (selected)
        selected_.insert(ip);
    else
        selected_.erase(ip);
    auto it = visibleCells_.find(ip);
    if (it != visibleCells_.end() && it->second->isSelected() != selected) it->second->setSelected(selected, animated);
}

// Selection from code: the delegate is not asked or told, and allowsSelection_ is not consulted.
// Other rows are deselected unless the current mode, editing or not, allows several.
void TableView::selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
    ensureLoaded();
    if (!validIndexPath(indexPath)) return;
    const bool multi = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
    if (!multi)
        for (const IndexPath& ip : std::set(selected_))
            if (!(ip == indexPath)) setRowSelected(ip, false, animated);
    setRowSelected(indexPath, true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    ensureLoaded();
    // A path that is not selected changes nothing, so it needs no validity check.
    setRowSelected(indexPath, false, animated);
}

// The data source decides first whether the row can be edited; only then does the delegate choose
// how, with Delete as the default.
TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& ip) {
    if (!canEdit(ip)) return TableViewCellEditingStyle::None;
    auto d = delegate();
    return d ? d->tableViewEditingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete;
}

bool TableView::canEdit(const IndexPath& ip) {
    auto ds = dataSource();
    // Without a data source no row can be edited, as nothing could carry out the change.
    return ds && ds->tableViewCanEditRowAtIndexPath(*this, ip);
}

bool TableView::selectionAllowedNow(const IndexPath& ip) {
    if (!editing_) return allowsSelection_;
    if (allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) return true;
    // Delete and Insert together are the style for marking several rows, which needs selection
    // even when the general flags forbid it.
    return editingStyleFor(ip) == (TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert);
}

// Selection by the user, with the delegate's will and did calls. Returns false when nothing
// changed because the row is unknown, selection is off or the delegate declined.
bool TableView::userSelect(const IndexPath& ip) {
    if (!validIndexPath(ip) || !selectionAllowedNow(ip)) return false;
    auto keep = selfTable();
    auto d = delegate();
    const bool toggles =
        (editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_) ||
        (editing_ && editingStyleFor(ip) == (TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert));
    if (toggles && selected_.count(ip)) {
        // The delegate may name another row or refuse with an empty result. The answer is checked
        // again, since the table may have changed during the call.
        const std::optional<IndexPath> target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : ip;
        if (!target || !validIndexPath(*target)) return false;
        setRowSelected(*target, false, true);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
        return true;
    }
    const std::optional<IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : ip;
    if (!target || !validIndexPath(*target)) return false;
    // In single mode the other rows go first, each with its own callback. A tap on the row that is
    // already selected passes through here too and is reported as selected again.
    if (!toggles) {
        for (const IndexPath& other : std::set(selected_)) {
            if (other == *target) continue;
            setRowSelected(other, false, true);
            if (d) d->tableViewDidDeselectRowAtIndexPath(*this, other);
        }
    }
    setRowSelected(*target, true, true);
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
    return true;
}

// Removing the highlight clears the record only if it names this row, so a late call for one row
// cannot wipe the highlight of another.
void TableView::highlightRow(const IndexPath& ip, bool highlighted) {
    if (highlighted)
        highlighted_ = ip;
    else if (highlighted_ && *highlighted_ == ip)
        highlighted_.reset();
    auto it = visibleCells_.find(ip);
    if (it != visibleCells_.end()) it->second->setHighlighted(highlighted, false);
}

bool TableView::tapRow(const IndexPath& indexPath) {
    ensureLoaded();
    if (!visibleCells_.count(indexPath)) return false;
    auto keep = selfTable();
    // While swipe buttons are open a tap only closes them and selects nothing.
    if (swipedRow_) {
        endSwipe(true);
        return false;
    }
    if (!selectionAllowedNow(indexPath)) return false;
    if (auto d = delegate(); d && !d->tableViewShouldHighlightRowAtIndexPath(*this, indexPath)) return false;
    // On and off at once, so the cell goes through the same changes as under a real touch.
    highlightRow(indexPath, true);
    highlightRow(indexPath, false);
    return userSelect(indexPath);
}

// The highlight set here is what later lets cellTapped() select, so each refusal in this method
// also blocks selection.
void TableView::cellTouchBegan(TableViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip || swipedRow_ || !selectionAllowedNow(*ip)) return;
    if (auto d = delegate(); d && !d->tableViewShouldHighlightRowAtIndexPath(*this, *ip)) return;
    highlightRow(*ip, true);
}

void TableView::cellTouchCancelled(TableViewCell& cell) {
    if (const auto ip = indexPathForCell(cell)) highlightRow(*ip, false);
}

void TableView::cellTapped(TableViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip) return;
    auto keep = selfTable();
    if (swipedRow_) {
        endSwipe(true);
        return;
    }
    // Read before the next line clears it. A reload or update since the touch began has reset the
    // highlight, and the tap then selects nothing.
    const bool wasHighlighted = highlighted_ && *highlighted_ == *ip;
    highlightRow(*ip, false);
    if (wasHighlighted) userSelect(*ip);
}

void TableView::cellAccessoryTapped(TableViewCell& cell) {
    if (const auto ip = indexPathForCell(cell)) tapAccessoryButton(*ip);
}

bool TableView::tapAccessoryButton(const IndexPath& indexPath) {
    ensureLoaded();
    auto cell = cellForRowAtIndexPath(indexPath);
    // Only a visible cell that really has an accessory button leads to the delegate call.
    if (!cell || !cell->accessoryButton()) return false;
    auto keep = selfTable();
    if (auto d = delegate()) d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, indexPath);
    return true;
}

// --- Editing ---

void TableView::setEditing(bool editing, bool animated) {
    if (editing == editing_) return;
    // Swipe buttons belong to the mode being left and are closed while the old state still holds.
    endSwipe(true);
    editing_ = editing;
    // Each change of mode starts without a selection; the delegate hears nothing of this.
    for (const IndexPath& ip : std::set(selected_)) setRowSelected(ip, false, false);
    for (auto& [ip, cell] : visibleCells_) {
        // Called before configureCell(), which would otherwise make the same switch without
        // animation.
        cell->setEditing(editing, animated);
        configureCell(*cell, ip);
    }
}

// Used both for a swipe and for the delete control of editing mode. Callers have checked the row's
// style.
bool TableView::showSwipe(const IndexPath& ip) {
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    auto keep = selfTable();
    endSwipe(true);
    auto d = delegate();
    if (d) d->tableViewWillBeginEditingRowAtIndexPath(*this, ip);
    // The delegate may have changed the table.
    cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    std::vector<TableViewRowAction> actions =
        d ? d->tableViewEditActionsForRowAtIndexPath(*this, ip) : std::vector<TableViewRowAction>{};
    std::vector<std::pair<std::string, Color>> looks;
    // Without actions of its own the row gets a single delete button. swipeActions_ stays empty in
    // that case, and pressSwipeButton() and commitSwipe() rely on it.
    if (actions.empty()) {
        std::optional<std::string> title =
            d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : std::nullopt;
        looks.emplace_back(title.value_or(chineseLocale() ? "删除" : "Delete"), Color::rgb(255, 59, 48));
    } else {
        for (const TableViewRowAction& a : actions)
            looks.emplace_back(a.title, a.backgroundColor.value_or(a.style == TableViewRowActionStyle::Normal
                                                                       ? Color::rgb(199, 199, 204)
                                                                       : Color::rgb(255, 59, 48)));
    }
    std::vector<std::shared_ptr<Button>> buttons;
    // The cell holds the buttons and the table holds the cell, so a strong pointer in the action
    // would close a cycle.
    std::weak_ptr<TableView> weak = keep;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setBackgroundColor(looks[i].second);
        button->setTitle(looks[i].first, ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->addAction(
            [weak, i] {
                if (auto table = weak.lock()) table->pressSwipeButton(i);
            },
            ControlEvents::TouchUpInside);
        buttons.push_back(std::move(button));
    }
    // Recorded only after the delegate calls, so a table changed by them does not lead to a swipe
    // on a missing cell.
    swipedRow_ = ip;
    swipeActions_ = std::move(actions);
    cell->showSwipeButtons(std::move(buttons));
    return true;
}

void TableView::endSwipe(bool notify) {
    if (!swipedRow_) return;
    // The path is copied and the state cleared before the delegate is told, so a call back into
    // endSwipe() returns at once.
    const IndexPath ip = *swipedRow_;
    swipedRow_.reset();
    swipeActions_.clear();
    auto it = visibleCells_.find(ip);
    if (it != visibleCells_.end()) it->second->hideSwipeButtons();
    if (notify)
        if (auto d = delegate()) d->tableViewDidEndEditingRowAtIndexPath(*this, ip);
}

bool TableView::swipeToDelete(const IndexPath& indexPath) {
    ensureLoaded();
    // In editing mode the row's control opens the buttons instead, and a row out of sight has no
    // cell to carry them.
    if (editing_ || !visibleCells_.count(indexPath)) return false;
    if (editingStyleFor(indexPath) != TableViewCellEditingStyle::Delete) return false;
    return showSwipe(indexPath);
}

void TableView::hideSwipeButtons() { endSwipe(true); }

bool TableView::pressSwipeButton(std::size_t index) {
    if (!swipedRow_) return false;
    const IndexPath ip = *swipedRow_;
    // No actions still means one button, the default delete, so index 0 is valid.
    const std::size_t count = swipeActions_.empty() ? 1 : swipeActions_.size();
    if (index >= count) return false;
    commitSwipe(ip, index);
    return true;
}

void TableView::commitSwipe(const IndexPath& ip, std::size_t index) {
    auto keep = selfTable();
    std::optional<TableViewRowAction> action;
    // Copied before endSwipe() empties the list. The buttons close before the handler runs, so the
    // handler is free to edit the table.
    if (!swipeActions_.empty()) action = swipeActions_[index];
    endSwipe(true);
    if (action) {
        if (action->handler) action->handler(*action, ip);
        return;
    }
    // The table removes nothing itself; the data source changes its data and then reports the
    // deletion.
    if (auto ds = dataSource()) ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
}

// What the control does depends on the style: Delete opens the confirm button, Insert commits at
// once, and both together toggle the selection.
bool TableView::tapEditingControl(const IndexPath& indexPath) {
    ensureLoaded();
    if (!editing_ || !visibleCells_.count(indexPath)) return false;
    auto keep = selfTable();
    const TableViewCellEditingStyle style = editingStyleFor(indexPath);
    if (style == TableViewCellEditingStyle::Delete) return showSwipe(indexPath);
    if (style == TableViewCellEditingStyle::Insert) {
        if (auto ds = dataSource())
            ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Insert, indexPath);
        return true;
    }
    if (style == (TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert)) return userSelect(indexPath);
    return false;
}

bool TableView::tapSectionIndex(int index) {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(indexTitles_.size())) return false;
    auto ds = dataSource();
    if (!ds) return false;
    auto keep = selfTable();
    const int section =
        ds->tableViewSectionForSectionIndexTitle(*this, indexTitles_[static_cast<std::size_t>(index)], index);
    // The data source maps titles to sections freely, so its answer is checked before use.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return false;
    const Rect r = rectForSection(section);
    // Puts the top of the section just below the top inset, or as close to it as the end of the
    // content allows.
    setContentOffset(clampedContentOffset(Point{contentOffset().x, r.minY() - contentInset().top}));
    return true;
}

bool TableView::moveRowByUser(const IndexPath& from, const IndexPath& to) {
    ensureLoaded();
    if (!editing_ || !validIndexPath(from)) return false;
    auto ds = dataSource();
    if (!ds || !ds->tableViewCanMoveRowAtIndexPath(*this, from)) return false;
    auto keep = selfTable();
    IndexPath target = to;
    // The delegate may send the row elsewhere, so the checks below apply to its answer and not to
    // the wish.
    if (auto d = delegate()) target = d->tableViewTargetIndexPathForMoveFromRowAtIndexPath(*this, from, to);
    if (target.section < 0 || target.section >= static_cast<int>(sections_.size())) return false;
    const int rows = sections_[static_cast<std::size_t>(target.section)].rows;
    // Within its own section the row is still counted, so with 4 rows the last place is 3. Coming
    // from another section it may also go to 4, after the last row.
    const int limit = target.section == from.section ? rows - 1 : rows;
    if (target.row < 0 || target.row > limit) return false;
    // Dropping a row where it was counts as success, but nobody is told.
    if (target == from) return true;
    // The data source moves its data first, because moveRow() may apply the batch right away and
    // ask it for the new counts.
    ds->tableViewMoveRowAtIndexPath(*this, from, target);
    moveRow(from, target);
    return true;
}

}  // namespace ui
