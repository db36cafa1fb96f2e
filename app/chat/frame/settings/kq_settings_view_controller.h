#pragma once

#include "app/chat/frame/settings/settings_table_screen.h"
#include "app/shell/tabs/tab_page_roles.h"

// The messaging settings list: automatic login, use of IP addresses and
// deletion of a group's conversation on leaving it (each written to the
// messaging service at once), the push options, the blacklist, the debug
// page and the push nickname, and the logout button naming the account.
class KQ_SettingsViewController : public SettingsTableScreen, public MessagingSettingsRole {
public:
    enum Row { AutoLogin, PushOptions, BlackList, Debug, UseIp, DeleteConversation, PushNickname, kRowCount };
    static constexpr ui::Color kLogoutColor = ui::Color::rgba(254.0 / 255, 100.0 / 255, 80.0 / 255, 1);

    KQ_SettingsViewController();
    ~KQ_SettingsViewController() override;

    std::shared_ptr<ui::Switch> autoLoginSwitch();
    std::shared_ptr<ui::Switch> ipSwitch();
    std::shared_ptr<ui::Switch> delConversationSwitch();
    std::shared_ptr<ui::View> footerView();
    const std::shared_ptr<ui::Button>& logoutButton() { footerView(); return logoutButton_; }

    // The automatic-login and IP switches take the service's flags (animated).
    void refreshConfig() override;
    void logoutAction();

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::Switch> makeSwitch(void (*write)(bool on));

    std::shared_ptr<ui::Switch> autoLoginSwitch_;
    std::shared_ptr<ui::Switch> ipSwitch_;
    std::shared_ptr<ui::Switch> delConversationSwitch_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> logoutButton_;
};
