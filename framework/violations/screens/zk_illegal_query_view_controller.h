/*
 * Acts as the data source and delegate of its own table, with rows_ as the model behind every
 * table callback. The views and the two screens it opens are shared pointers filled on first use
 * and then kept, so a null one means it hasn't been needed yet. Two separate flags tell whether
 * the wait views are up and whether a load is still running.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/violations/zk_illegal_records.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ZKEditCarViewController;
class ZKIllegalDetailViewController;

// "查违章": the framework account's cars, one card each with its numbers of
// violations, fine and points; opening a car's violations, adding and
// deleting cars. Every appearance reloads the cars and queries each of them
// on a worker thread; only the newest load's results are applied. A row
// belongs to its car: a failed query shows the plate and "查询失败", and
// deleting any row removes its car.
class ZKIllegalQueryViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "查违章";
    static constexpr const char* kEmptyText = "暂无车辆信息";
    static constexpr const char* kWaitText = "正在查询违章中...";
    static constexpr const char* kFailedRowText = "查询失败";
    // Registering the cell factory and dequeuing a cell both use this, and the two must agree.
    static constexpr const char* kReuseIdentifier = "zkIllegalInfoCell";

    // One row: the car it belongs to and its query's result.
    struct Row {
        // The car's own full plate, which serves as the row's key for the detail button, for
        // deletion and for dropping deleted cars. The plate inside result can't do this, as it is
        // empty after a failed query.
        std::string plate;
        std::shared_ptr<const ZKIllegalAttrListObject> result;
        // Must be checked before result is dereferenced, because a null result counts as failed
        // too.
        bool failed() const { return !result || result->plate.empty(); }
    };

    ZKIllegalQueryViewController() = default;
    ~ZKIllegalQueryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    const std::vector<Row>& rows() const { return rows_; }
    // Null until the first viewWillAppear.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Tells whether the wait views are up, not whether a load runs: a tap hides them and makes
    // this false while isLoading() stays true.
    bool isWaiting() const { return waiting_; }
    // A load runs whose results are still to be applied.
    bool isLoading() const { return loading_; }
    // This and detailScreen() are null until the user first opens the screen in question.
    const std::shared_ptr<ZKEditCarViewController>& editCarScreen() const { return editCar_; }
    const std::shared_ptr<ZKIllegalDetailViewController>& detailScreen() const { return detail_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Together with the footer's 0.1 this leaves practically no space around the single section,
    // so the cards' own gaps set the spacing.
    ui::Float tableViewHeightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    ui::Float tableViewHeightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) override {
        return ui::TableViewCellEditingStyle::Delete;
    }
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override {
        return std::string("删除");
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void createNaviBar();
    void backBtnAction();
    void createIllegalTableView();
    std::shared_ptr<ui::Button> createButton(const char* title, const ui::Rect& frame);
    void addCarBtnAction();
    void delCarBtnAction();
    void finishBtnAction();
    void StartWaitAction();
    void stopWaitAction();
    void getIllegalInfoThread();
    // Runs on the main run loop with the number its load was started under, and does nothing if a
    // newer load has begun since.
    void loaded(std::uint64_t generation, std::vector<Row> rows);
    std::shared_ptr<ui::View> createCarIllegalView(const Row& row, int tag);
    std::shared_ptr<ui::View> createCircleimageView(const std::string& title, const char* image, double x);
    // Takes an index into rows_ as it stands at the call; one out of range is ignored.
    void lookDetailInfoBtnAction(int row);
    // 0 shows the empty state and detaches the table; -1 removes the empty state.
    void updateDefaultView(int state);
    void deleteRow(int row);

    std::vector<Row> rows_;
    // Number of the newest load. It only grows, and is read and changed on the main thread; the
    // worker carries a copy.
    std::uint64_t generation_ = 0;
    bool waiting_ = false;
    bool loading_ = false;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::TableView> tableView_;
    // The finish button takes the place of the other two during delete mode.
    std::shared_ptr<ui::Button> addButton_, deleteButton_, finishButton_;
    std::shared_ptr<ui::View> waitView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::shared_ptr<ui::Label> waitLabel_;
    // Made as a pair, so a check of emptyPicture_ covers both.
    std::shared_ptr<ui::View> emptyPicture_, emptyLabel_;
    std::shared_ptr<ZKEditCarViewController> editCar_;
    std::shared_ptr<ZKIllegalDetailViewController> detail_;
    // The sizes are worked out once in viewDidLoad from the view's width and the two scale
    // factors. The zeros among these starting values have no usable size until then.
    double sW_ = 1, sH_ = 1, margin_ = 16, pictureSize_ = 100, buttonHeight_ = 36, halfButton_ = 0, gap_ = 20,
           inset_ = 12, circle_ = 0, cardHeight_ = 0;
};
