#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

namespace ui {
class Label;
}
struct HallOutcome;

// "我的咨询", page 1 of the consultation home: the user's written
// consultations ("wyzx/wyzx_myConsultList", once) with their states. The
// editing mode lists only the deletable ones (states "2" and "3") under a
// notice and deletes by swipe ("wyzx/wyzx_ConsultDel", action 10000 +
// row); each answer removes the consultation it was sent for, found again
// by "F_GUID", wherever it is by then. A tap outside the editing mode opens
// the consultation's detail. Main thread only.
class MyConsultVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kListAction = 0;
    static constexpr int kDeleteAction = 10000;
    static constexpr ui::Float kRowHeight = 60;
    static constexpr ui::Float kNoticeHeight = 40;
    static constexpr double kFrameAnimation = 0.3;
    static constexpr const char* kNotice = "注意:\"已转办\"与\"申请转办\"状态的咨询无法删除哦~";

    MyConsultVC();
    ~MyConsultVC() override;

    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    const std::vector<platform::Value>& data() const { return data_; }
    const std::vector<platform::Value>& editData() const { return editData_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& noticeLabel() const { return noticeLabel_; }
    bool isEditingList() const;

    void viewDidLoad() override;
    void requestData();
    // Normal mode ⇄ editing mode.
    void editTabelView();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void loaded(const HallOutcome& outcome);
    void deleted(const HallOutcome& outcome);
    const std::vector<platform::Value>& shown() const;

    ui::Float height_ = 0;
    std::vector<platform::Value> data_, editData_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> noticeLabel_;
};
