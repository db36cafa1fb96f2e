#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "platform/messaging/group.h"

namespace ui {
class ScrollView;
}

// Ticks friends, and groups as a shortcut for all their members, over the
// chooser's indexed list (the groups in a first section of their own), shows
// the ticked people as small captioned avatars in a footer and hands the
// ticked accounts to the delegate as records. Accounts given at creation
// show ticked without a selection circle and are never part of the answer.
// Main thread only.
class KQ_ContactGroupSelectionViewController : public KQ_ChooseViewController {
public:
    static constexpr ui::Float kFooterHeight = 50;
    static constexpr ui::Float kGroupHeaderHeight = 30;
    static constexpr ui::Color kFooterColor = ui::Color::rgb(207, 210, 213, 0.7);
    static constexpr ui::Color kDoneColor = ui::Color::rgb(10, 82, 104);

    KQ_ContactGroupSelectionViewController();
    // initWithBlockSelectedUsernames:
    explicit KQ_ContactGroupSelectionViewController(std::vector<std::string> blockSelectedUsernames);
    ~KQ_ContactGroupSelectionViewController() override;

    const std::vector<platform::im::Buddy>& contactsSource() const { return contactsSource_; }
    const std::vector<platform::im::Group>& groupSource() const { return groupSource_; }
    const std::vector<std::string>& selectedContacts() const { return selectedContacts_; }
    const std::vector<std::string>& blockSelectedUsernames() const { return blockSelectedUsernames_; }
    const std::shared_ptr<ui::View>& footerView();
    const std::shared_ptr<ui::ScrollView>& footerScrollView();
    const std::shared_ptr<ui::Button>& doneButton();

    bool isBlockUsername(const std::string& account) const;
    void reloadFooterView();

    void loadDataSource() override;
    void doneAction() override;
    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // The group's member accounts from the contact database, without the
    // signed-in user.
    std::vector<std::string> groupAccounts(const platform::im::Group& group) const;
    const platform::im::Buddy* contactAt(const ui::IndexPath& indexPath) const;
    const platform::im::Group* groupAt(const ui::IndexPath& indexPath) const;

    std::vector<platform::im::Buddy> contactsSource_;
    std::vector<platform::im::Group> groupSource_;
    std::vector<std::string> selectedContacts_;
    std::vector<std::string> blockSelectedUsernames_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::ScrollView> footerScrollView_;
    std::shared_ptr<ui::Button> doneButton_;
};
