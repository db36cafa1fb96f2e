#pragma once

#include <optional>
#include <string>

#include "app/chat/frame/settings/settings_table_screen.h"

namespace platform::im {
struct PushOptions;
}

// The push options: whether notices show the message's content, and the
// quiet period (all day, at night, off). The page edits copies; "save"
// sends what changed and goes back.
class KQ_PushNotificationViewController : public SettingsTableScreen {
public:
    // Quiet-period rows: status, start and end hour.
    struct QuietChoice {
        const char* titleKey;
        int status;
        int start;
        int end;
    };
    static constexpr QuietChoice kQuietChoices[] = {
        {"setting.open", 0, 0, 24}, {"setting.nightOpen", 1, 22, 7}, {"setting.close", 2, -1, -1}};

    KQ_PushNotificationViewController();
    ~KQ_PushNotificationViewController() override;

    std::shared_ptr<ui::Switch> pushDisplaySwitch();
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    int pushDisplayStyle() const { return pushDisplayStyle_; }
    int noDisturbingStatus() const { return noDisturbingStatus_; }
    int noDisturbingStart() const { return noDisturbingStart_; }
    int noDisturbingEnd() const { return noDisturbingEnd_; }

    void refreshPushOptions();
    void savePushOptions();
    // The options that saving would send, or nothing when nothing changed.
    std::optional<platform::im::PushOptions> changedOptions() const;

    void viewDidLoad() override;
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void choose(const QuietChoice& choice);

    int pushDisplayStyle_ = 0;
    int noDisturbingStatus_ = -1;
    int noDisturbingStart_ = -1;
    int noDisturbingEnd_ = -1;
    std::string nickName_;
    std::shared_ptr<ui::Switch> pushDisplaySwitch_;
    std::shared_ptr<ui::Button> saveButton_;
};
