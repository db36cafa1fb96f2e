#pragma once

#include "app/chat/frame/settings/settings_table_screen.h"

// The messaging library's version and the upload-log button. The log stays
// on the machine: the button only notes that it was pressed.
class KQ_DebugViewController : public SettingsTableScreen {
public:
    static constexpr ui::Color kUploadColor = ui::Color::rgba(87.0 / 255, 186.0 / 255, 205.0 / 255, 1);

    KQ_DebugViewController();
    ~KQ_DebugViewController() override;

    const std::shared_ptr<ui::Button>& uploadButton() const { return uploadButton_; }

    void viewDidLoad() override;
    void back() override;
    void uploadLogAction();

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::Button> uploadButton_;
};
