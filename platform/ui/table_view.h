#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/index_path.h"
#include "platform/ui/list_update.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/table_view_header_footer_view.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Accepted for the platform's signatures; changes apply at once.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewRowActionStyle { Default, Destructive = Default, Normal };

// A height the delegate leaves to the table (see TableViewDelegate).
inline constexpr Float kTableViewAutomaticDimension = -1;

// One button uncovered by swiping a row to the left. Default and
// Destructive buttons are red (RGB 255, 59, 48), Normal ones grey (RGB 199,
// 199, 204), unless a colour is given.
struct TableViewRowAction {
    TableViewRowActionStyle style = TableViewRowActionStyle::Default;
    std::string title;
    std::optional<Color> backgroundColor;
    std::function<void(const TableViewRowAction& action, const IndexPath& indexPath)> handler;
};

// Where the rows come from. Required: the row count and the cells.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    // Asked only for rows that are about to show. Returning no cell is a
    // fault: it is logged and an empty cell stands in.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& /*tableView*/, int /*section*/) {
        return std::nullopt;
    }
    // The section index along the right edge (none when empty).
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& /*tableView*/) { return {}; }
    // The section that the index entry at `index` stands for.
    virtual int tableViewSectionForSectionIndexTitle(TableView& /*tableView*/, const std::string& /*title*/,
                                                     int index) {
        return index;
    }
    // Editable rows show the editing control while editing and can be
    // swiped to delete.
    virtual bool tableViewCanEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return true;
    }
    // The user confirmed a deletion (swipe or editing control) or tapped an
    // insert control. The data source changes its data and tells the table
    // (deleteRows / insertRows or reloadData).
    virtual void tableViewCommitEditingStyle(TableView& /*tableView*/, TableViewCellEditingStyle /*style*/,
                                             const IndexPath& /*indexPath*/) {}
    virtual bool tableViewCanMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return false;
    }
    // The user moved a row while editing; the table has already moved it.
    virtual void tableViewMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*from*/,
                                             const IndexPath& /*to*/) {}
};

// Heights, header and footer views, selection and editing. Everything is
// optional; it is also the table's scroll view delegate.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // The default answers the table's rowHeight().
    virtual Float tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // Ignored: heights are always asked for.
    virtual Float tableViewEstimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // kTableViewAutomaticDimension (the default) lets the table decide: the
    // table's sectionHeaderHeight / sectionFooterHeight when the section has
    // a title, else 0 in plain tables and 10 in grouped ones.
    virtual Float tableViewHeightForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
        return kTableViewAutomaticDimension;
    }
    virtual Float tableViewHeightForFooterInSection(TableView& /*tableView*/, int /*section*/) {
        return kTableViewAutomaticDimension;
    }
    // Asked when the section's header (footer) comes into view; no view: the
    // title's default view, if there is a title.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& /*tableView*/, int /*section*/) {
        return nullptr;
    }
    virtual void tableViewWillDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/,
                                          const IndexPath& /*indexPath*/) {}
    virtual void tableViewDidEndDisplayingCell(TableView& /*tableView*/, TableViewCell& /*cell*/,
                                               const IndexPath& /*indexPath*/) {}

    // Selection by the user. willSelect may answer another row (that one is
    // selected) or none (nothing is selected); the same for willDeselect.
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& /*tableView*/,
                                                                       const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView& /*tableView*/,
                                                                         const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& /*tableView*/,
                                                                   const IndexPath& /*indexPath*/) {}

    // Editing.
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& /*tableView*/,
                                                                             const IndexPath& /*indexPath*/) {
        return TableViewCellEditingStyle::Delete;
    }
    // The delete button's title; none: "删除" in Chinese locales, else "Delete".
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    // Buttons that replace the delete button when a row is swiped (first one
    // rightmost); none: the delete button.
    virtual std::vector<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView& /*tableView*/,
                                                                                  const IndexPath& /*indexPath*/) {
        return {};
    }
    virtual bool tableViewShouldIndentWhileEditingRowAtIndexPath(TableView& /*tableView*/,
                                                                 const IndexPath& /*indexPath*/) {
        return true;
    }
    // Around a swipe's buttons showing and going.
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView& /*tableView*/,
                                                      const std::optional<IndexPath>& /*indexPath*/) {}
    // Where a row being moved may go; the proposed place by default.
    virtual IndexPath tableViewTargetIndexPathForMoveFromRowAtIndexPath(TableView& /*tableView*/,
                                                                        const IndexPath& /*from*/,
                                                                        const IndexPath& proposed) {
        return proposed;
    }
};

// A vertically scrolling list of rows in sections.
//
// Geometry, in content coordinates from the top: tableHeaderView (its own
// height, full width), then per section its header, its rows and its
// footer, then tableFooterView. The content size is the table's width by
// that total. Heights come from the delegate for every row at reloadData
// and after every update; cells are asked for only for rows that are
// visible (their rectangle meets the bounds).
//
// Cells: only visible rows have cells, which are subviews of the table. A
// cell whose row scrolls out is removed and, when it has a reuse
// identifier, kept for dequeueReusableCellWithIdentifier; that calls
// prepareForReuse before handing it out. The data source is first asked
// for its counts when the table is first laid out or queried (or at
// reloadData); after that the counts change only through reloadData and the
// update methods.
//
// Updates: insert/delete/reload/move calls outside beginUpdates/endUpdates
// are a batch of their own. At the end of a batch the data source's counts
// are asked for and checked against the batch; an inconsistent batch is
// logged as an error and handled by reloadData. Cells of rows that stay
// are kept (the data source is not asked for them again); reloaded,
// inserted and newly revealed visible rows are asked for. Animations apply
// at once.
//
// Plain tables keep the header of the topmost section pinned to the top of
// the visible area while that section is in view.
//
// Selection: selectRow/deselectRow in code tell the delegate nothing;
// taps (touches on a cell, or tapRow) go through shouldHighlight,
// willSelect/willDeselect and didSelect/didDeselect. reloadData clears the
// selection; updates keep it on rows that stay.
class TableView : public ScrollView {
public:
    static constexpr Float kDefaultRowHeight = 44;
    static constexpr Float kDefaultPlainSectionHeaderHeight = 22;
    static constexpr Float kDefaultGroupedSectionHeaderHeight = 28;
    static constexpr Float kGroupedSectionSpacing = 10;
    static constexpr Float kSectionIndexWidth = 15;
    // A sideways touch pan this far to the left on a row swipes it.
    static constexpr Float kSwipeDistance = 30;

    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

    explicit TableView(const Rect& frame = Rect::zero(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Setting a data source makes the next layout or query reload.
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    // Also the scroll view delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- Data ---
    virtual void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths,
                    TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadSections(const std::vector<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRows(const std::vector<IndexPath>& indexPaths,
                    TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& indexPaths,
                    TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const std::vector<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::vector<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void moveRow(const IndexPath& from, const IndexPath& to);
    // Batches nest; the outermost endUpdates applies them.
    void beginUpdates();
    void endUpdates();
    void reloadSectionIndexTitles();

    int numberOfSections();
    // 0 for a section that does not exist.
    int numberOfRowsInSection(int section);

    // --- Geometry (content coordinates) ---
    // Zero rectangles for positions that do not exist.
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    Rect rectForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);

    // --- Cells ---
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // Only for a visible row; empty otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    // In index-path order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The header (footer) view on screen for the section, if any.
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    // --- Reuse ---
    // A factory makes cells for the identifier when the pool has none.
    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    // Registers T, made as T(TableViewCellStyle::Default, reuseIdentifier).
    template <class T>
    void registerClass(const std::string& reuseIdentifier) {
        registerCellFactory(reuseIdentifier,
                            [](const std::string& id) { return std::make_shared<T>(TableViewCellStyle::Default, id); });
    }
    // A pooled cell (after prepareForReuse), else one from the registered
    // factory, else empty.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    // The same, but never empty: without a pooled cell or a factory it logs
    // the fault and makes a Default-style cell with the identifier.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                     const IndexPath& indexPath);
    void registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& reuseIdentifier);
    // The number of cells waiting for reuse (all identifiers).
    std::size_t reusableCellCount() const;

    // --- Scrolling ---
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated);

    // --- Appearance ---
    Float rowHeight() const { return rowHeight_; }
    void setRowHeight(Float height);
    Float sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(Float height);
    Float sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(Float height);
    // Kept but not used: every height is asked for.
    Float estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(Float height) { estimatedRowHeight_ = height; }
    Float estimatedSectionHeaderHeight() const { return estimatedSectionHeaderHeight_; }
    void setEstimatedSectionHeaderHeight(Float height) { estimatedSectionHeaderHeight_ = height; }
    Float estimatedSectionFooterHeight() const { return estimatedSectionFooterHeight_; }
    void setEstimatedSectionFooterHeight(Float height) { estimatedSectionFooterHeight_ = height; }

    // Above the first section / below the last, full width, own height
    // (read when set; set the same view again after changing its height).
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Fills the visible area behind everything.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Separators: a line at the bottom of every row; plain tables without a
    // tableFooterView also draw them below the last row down to the bottom.
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& insets);

    // Section index.
    const std::vector<std::string>& sectionIndexTitles();
    std::optional<Color> sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(std::optional<Color> color);
    std::optional<Color> sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(std::optional<Color> color);
    std::optional<Color> sectionIndexTrackingBackgroundColor() const { return sectionIndexTrackingColor_; }
    void setSectionIndexTrackingBackgroundColor(std::optional<Color> color) { sectionIndexTrackingColor_ = color; }
    // The index shows only when the table has at least this many rows.
    int sectionIndexMinimumDisplayRowCount() const { return sectionIndexMinimumRows_; }
    void setSectionIndexMinimumDisplayRowCount(int count);
    // The index view while it shows, else empty.
    std::shared_ptr<View> sectionIndexView() const;

    // --- Selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { allowsMultipleSelectionDuringEditing_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // Without multiple selection the other rows are deselected first. An
    // index path that does not exist is ignored.
    void selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);

    // --- Editing ---
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);

    // --- Drivers (what the user does; the touches on cells come here too) ---
    // A tap on a visible row: highlight, then the selection rules. False when
    // the row is not visible or nothing was selected or deselected. While a
    // swipe's buttons show, a tap only hides them.
    bool tapRow(const IndexPath& indexPath);
    // A left swipe on a visible, editable row whose editing style is
    // Delete, while the table is not editing: shows the delete button (or the
    // delegate's edit actions) in the cell. False when not allowed. A touch
    // pan that goes kSwipeDistance to the left, mostly sideways, on a row
    // does the same; one to the right hides the buttons.
    bool swipeToDelete(const IndexPath& indexPath);
    // Presses swipe button `index` (0: the rightmost, the delete button):
    // commits the deletion with the data source, or runs the action's
    // handler, then hides the buttons. False when none shows.
    bool pressSwipeButton(std::size_t index = 0);
    void hideSwipeButtons();
    std::optional<IndexPath> indexPathForSwipedRow() const { return swipedRow_; }
    // A tap on the detail button of a visible row (its accessory type must
    // have one).
    bool tapAccessoryButton(const IndexPath& indexPath);
    // While editing, a tap on the row's editing control: Delete shows the
    // delete button, Insert commits an insertion, Delete | Insert toggles the
    // row's selection.
    bool tapEditingControl(const IndexPath& indexPath);
    // A tap on entry `index` of the section index: scrolls to the top of
    // the section the data source names for it.
    bool tapSectionIndex(int index);
    // The user drags a row to another place while editing: checks
    // canMoveRow and the delegate's target, moves the row and tells the data
    // source.
    bool moveRowByUser(const IndexPath& from, const IndexPath& to);

    void setContentInset(const EdgeInsets& insets) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    friend class TableViewCell;

    struct Section {
        int rows = 0;
        Float top = 0;
        Float headerHeight = 0;
        Float footerHeight = 0;
        // Row tops relative to the end of the header; rows + 1 entries.
        std::vector<Float> rowTops;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        Float height() const { return headerHeight + rowTops.back() + footerHeight; }
    };

    void ensureLoaded();
    bool validIndexPath(const IndexPath& indexPath) const;
    // The data source's counts (busy while asking).
    std::vector<int> queryCounts();
    // Titles, heights and the index for the given counts, then the layout.
    void queryDetails(const std::vector<int>& counts);
    // Section positions, the table header/footer views and the content size.
    void layoutModel();
    // Positions only, then tiling.
    void relayout();
    // Heights asked for again, then relayout.
    void refreshGeometry();
    void tile();
    void enqueue(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void removeFromPool(const TableViewCell* cell);
    std::shared_ptr<TableViewCell> obtainCell(const IndexPath& indexPath);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    std::shared_ptr<View> obtainHeaderFooter(int section, bool header);
    void dropHeaderFooterViews();
    void applyBatch();
    void recordUpdate(const std::function<void(ListUpdateBatch&)>& change);
    Float headerHeightFor(int section, const std::optional<std::string>& title);
    Float footerHeightFor(int section, const std::optional<std::string>& title);
    Rect visibleRect() const;
    TableViewCellEditingStyle editingStyleFor(const IndexPath& indexPath);
    bool canEdit(const IndexPath& indexPath);
    void updateSectionIndex();
    void clampOffsetAfterChange();

    // Selection by the user, shared by taps and touches.
    bool userSelect(const IndexPath& indexPath);
    void highlightRow(const IndexPath& indexPath, bool highlighted);
    void setRowSelected(const IndexPath& indexPath, bool selected, bool animated);
    bool selectionAllowedNow(const IndexPath& indexPath);
    void commitSwipe(const IndexPath& indexPath, std::size_t index);
    std::shared_ptr<TableView> selfTable() const { return sharedAs<TableView>(); }

    // Touch paths from cells.
    void cellTouchBegan(TableViewCell& cell);
    void cellTouchCancelled(TableViewCell& cell);
    void cellTapped(TableViewCell& cell);
    void cellAccessoryTapped(TableViewCell& cell);

    void contentOffsetDidChange(Point oldOffset) override;
    void boundsSizeDidChange(Size oldSize) override;
    void willBeginDraggingHook() override;
    bool takesSidewaysPan(Point location) override;
    void sidewaysPanEnded(Point translation) override;
    bool showSwipe(const IndexPath& indexPath);
    void endSwipe(bool notify);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;

    Float rowHeight_ = kDefaultRowHeight;
    Float sectionHeaderHeight_;
    Float sectionFooterHeight_;
    Float estimatedRowHeight_ = 0;
    Float estimatedSectionHeaderHeight_ = 0;
    Float estimatedSectionFooterHeight_ = 0;

    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};

    std::vector<std::string> indexTitles_;
    std::optional<Color> sectionIndexColor_;
    std::optional<Color> sectionIndexBackgroundColor_;
    std::optional<Color> sectionIndexTrackingColor_;
    int sectionIndexMinimumRows_ = 0;
    std::shared_ptr<View> indexView_;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    bool editing_ = false;
    std::optional<IndexPath> swipedRow_;
    std::vector<TableViewRowAction> swipeActions_;
    std::optional<IndexPath> panRow_;

    // Model.
    bool loaded_ = false;
    bool needsReload_ = true;
    // Asking the data source or tiling: reloads and updates wait.
    bool busy_ = false;
    bool reloadPending_ = false;
    std::vector<Section> sections_;
    Float sectionsTop_ = 0;
    Float contentHeight_ = 0;

    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<int, std::shared_ptr<View>> headerViews_;
    std::map<int, std::shared_ptr<View>> footerViews_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> cellPool_;
    std::map<std::string, CellFactory> cellFactories_;
    std::vector<std::shared_ptr<TableViewHeaderFooterView>> titleViewPool_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerFooterPool_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;

    int updateDepth_ = 0;
    ListUpdateBatch batch_;
};

}  // namespace ui
