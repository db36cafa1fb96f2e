#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class DatePicker;
class Label;
}  // namespace ui

// Told the send time the user saved: state 0 now, 1 at the time text
// ("yyyy-MM-dd HH:mm").
class KQ_SendTypeViewControllerDelegate {
public:
    virtual ~KQ_SendTypeViewControllerDelegate() = default;
    virtual void selectedSendState(int sendState, const std::string& selectedTime) = 0;
};

// "发送时间": "立即发送", or "在指定时间发送" with the chosen time and a
// date-and-time wheel under it. Any row touched reads the wheel into the
// time row; "保存" hands the state and the time row's text to the delegate
// and pops. Going back hands nothing. Main thread.
class KQ_SendTypeViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm";
    static constexpr const char* kCheckImage = "pitch.png";
    static constexpr int kTitleTag = 101;
    static constexpr int kCheckTag = 103;
    static constexpr ui::Float kPickerRowHeight = 220;

    KQ_SendTypeViewController();
    ~KQ_SendTypeViewController() override;

    int sendState() const { return sendState_; }
    void setSendState(int state) { sendState_ = state; }
    const std::string& time() const { return time_; }
    void setTime(std::string time) { time_ = std::move(time); }
    std::shared_ptr<KQ_SendTypeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_SendTypeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // The wheel's date written into the time row.
    void chooseDate();
    // "保存".
    void save();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    int sendState_ = 0;
    std::string time_;
    std::weak_ptr<KQ_SendTypeViewControllerDelegate> delegate_;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::TableView> tableview_;
};
