#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/search_display_controller.h"

// The search display that every searchable list puts over its table. It
// holds the result rows (resultsSource, in display order: the owner replaces
// them from its search and reloads the results table) and answers the
// results table itself, leaving a row's cell, height, editability and what a
// selection does to the owner's blocks. Without a cell block a row is an
// empty BaseTableViewCell of identifier "ContactListCell"; without a height
// block 50; without an edit block not editable; unset selection blocks do
// nothing. The blocks are read and written whole under a lock. Main thread
// otherwise.
class KQ_SearchDisplayController : public ui::SearchDisplayController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kDefaultCellIdentifier = "ContactListCell";
    static constexpr ui::Float kDefaultRowHeight = 50;

    using CellBlock = std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, const ui::IndexPath&)>;
    using FlagBlock = std::function<bool(ui::TableView&, const ui::IndexPath&)>;
    using HeightBlock = std::function<ui::Float(ui::TableView&, const ui::IndexPath&)>;
    using RowBlock = std::function<void(ui::TableView&, const ui::IndexPath&)>;

    // initWithSearchBar:contentsController: — becomes the results table's
    // data source and delegate; the results title is the localised
    // "searchResults".
    static std::shared_ptr<KQ_SearchDisplayController> initWithSearchBar(
        std::shared_ptr<ui::SearchBar> searchBar, std::weak_ptr<ui::ViewController> contentsController);
    KQ_SearchDisplayController(std::shared_ptr<ui::SearchBar> searchBar,
                               std::weak_ptr<ui::ViewController> contentsController);

    std::vector<std::any>& resultsSource() { return resultsSource_; }
    const std::vector<std::any>& resultsSource() const { return resultsSource_; }
    ui::TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(ui::TableViewCellEditingStyle style) { editingStyle_ = style; }

    CellBlock cellForRowAtIndexPathCompletion() const;
    void setCellForRowAtIndexPathCompletion(CellBlock block);
    FlagBlock canEditRowAtIndexPath() const;
    void setCanEditRowAtIndexPath(FlagBlock block);
    HeightBlock heightForRowAtIndexPathCompletion() const;
    void setHeightForRowAtIndexPathCompletion(HeightBlock block);
    RowBlock didSelectRowAtIndexPathCompletion() const;
    void setDidSelectRowAtIndexPathCompletion(RowBlock block);
    RowBlock didDeselectRowAtIndexPathCompletion() const;
    void setDidDeselectRowAtIndexPathCompletion(RowBlock block);

    // --- Results table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<std::any> resultsSource_;
    ui::TableViewCellEditingStyle editingStyle_ = ui::TableViewCellEditingStyle::Delete;
    mutable std::mutex blocksMutex_;
    CellBlock cellBlock_;
    FlagBlock canEditBlock_;
    HeightBlock heightBlock_;
    RowBlock selectBlock_;
    RowBlock deselectBlock_;
};
