#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

struct HallOutcome;
namespace ui {
class Button;
class Label;
}  // namespace ui

// "我的办事": the signed-in user's applications with their states
// ("ywcx/ywcx_myItem_List", once when the view loads). A tap opens the page
// that fits the state: the materials (0 to 2), the handling record (4, 5) or
// the return reason (7). The editing mode shows only the deletable ones
// ("0", "1", "5", "7") with selection marks, a note and the buttons
// "全  选" and "删  除", which deletes the chosen ones in one request
// ("ywcx/ywcx_itemDel", identifiers and states in the order chosen). The
// answer removes the records chosen when it was sent, whatever the table
// shows by then. Main thread only.
class MyApplyVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kListAction = 0;
    static constexpr int kDeleteAction = 1;
    static constexpr ui::Float kRowHeight = 80;
    static constexpr ui::Float kNoteHeight = 40;
    static constexpr ui::Float kEditingNarrower = 38;
    static constexpr double kFrameAnimation = 0.3;
    static constexpr const char* kSelectAll = "全  选";
    static constexpr const char* kUnselectAll = "取消全选";
    static constexpr const char* kDeleteTitle = "删  除";
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    // One application record; `id` tells records apart across replies.
    struct Item {
        std::uint64_t id = 0;
        platform::Value record;
    };

    MyApplyVC();
    ~MyApplyVC() override;

    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<Item>& data() const { return data_; }
    const std::vector<Item>& editData() const { return editData_; }
    const std::vector<Item>& deleteArray() const { return deleteArray_; }
    const std::vector<ui::IndexPath>& deleteIndexArray() const { return deleteIndexArray_; }
    const std::shared_ptr<ui::Button>& allSelectButton() const { return allSelectButton_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<ui::Label>& noteLabel() const { return noteLabel_; }

    void viewDidLoad() override;
    void requestData();
    // Normal mode ⇄ editing mode.
    void editTabelView();
    void allSelectAction();
    void deleteAction();

    // --- Table ---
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
    void initViews();
    void loaded(const HallOutcome& outcome);
    void deleted(const HallOutcome& outcome, const std::vector<std::uint64_t>& chosen);
    const std::vector<Item>& shown() const;
    void openRecord(const platform::Value& record);
    void clearChoice();

    ui::Float height_ = 0;
    std::vector<Item> data_, editData_, deleteArray_;
    std::vector<ui::IndexPath> deleteIndexArray_;
    std::uint64_t nextId_ = 1;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> allSelectButton_, deleteButton_;
    std::shared_ptr<ui::Label> noteLabel_;
};
