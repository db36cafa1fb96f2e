#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class Switch;
}

// New-message alerts: whether the system lets the application notify (shown
// only), whether pushes show the message text (the messaging service's push
// options), and the sound and vibration of arriving messages ("playsound",
// "playvibration": "0" on, "1" off). Main thread only.
class KQ_SettingMessageViewController : public KQ_BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    static constexpr int kSoundTag = 100;
    static constexpr int kVibrationTag = 200;
    static constexpr const char* kPlaySoundKey = "playsound";
    static constexpr const char* kPlayVibrationKey = "playvibration";

    void viewDidLoad() override;

    // Reads the messaging service's push options into the detail switch.
    void refreshPushOptions();
    // The detail switch.
    void pushDisplayChanged(ui::Switch& sender);
    // The sound and vibration switches.
    void switchChanged(ui::Switch& sender);

    const std::shared_ptr<ui::Switch>& pushDisplaySwitch() const { return pushDisplaySwitch_; }
    int pushDisplayStyle() const { return pushDisplayStyle_; }
    const std::string& nickName() const { return nickName_; }

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;

private:
    std::shared_ptr<ui::Switch> makeSwitch();

    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::Switch> pushDisplaySwitch_;
    int pushDisplayStyle_ = 0;
    std::string nickName_;
};
