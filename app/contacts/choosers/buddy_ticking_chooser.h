#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "platform/ui/search_bar.h"

namespace ui {
class ScrollView;
}
class BaseTableViewCell;
class KQ_SearchDisplayController;

// What the forwarding chooser and the contact selection for groups share:
// the buddies with a follow state listed by display name, a search by
// account above them, ticking in the list or in the results (one choice
// per buddy, kept in ticking order), blocked accounts shown chosen and
// unchangeable, and a footer strip of the chosen with the done button.
// Subclasses decide the finish (doneAction) and the footer tiles'
// captions. Main thread; the search runs on RealtimeSearchUtil's queue.
class BuddyTickingChooser : public KQ_ChooseViewController, public ui::SearchBarDelegate {
public:
    static constexpr ui::Float kFooterHeight = 50;
    static constexpr const char* kCellIdentifier = "ContactListCell";
    static constexpr const char* kDefaultAvatar = "chatListCellHead.png";

    explicit BuddyTickingChooser(std::vector<std::string> blockSelectedUsernames = {});
    ~BuddyTickingChooser() override;

    const std::vector<platform::im::Buddy>& contactsSource() const { return contactsSource_; }
    const std::vector<platform::im::Buddy>& selectedContacts() const { return selectedContacts_; }
    const std::vector<std::string>& blockSelectedUsernames() const { return blockSelectedUsernames_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<KQ_SearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    const std::shared_ptr<ui::ScrollView>& footerScrollView() const { return footerScrollView_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    bool isBlockUsername(const std::string& account) const;
    void reloadFooterView();
    // The row of a buddy in the main list; none when it is not listed.
    std::optional<ui::IndexPath> indexPathOfBuddy(const std::string& account) const;

    void loadDataSource() override;
    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

protected:
    // Whether the base's right button stays (the contact selection keeps it).
    virtual bool keepsRightButton() const { return false; }
    // A footer tile's caption and whether it shows the buddy's avatar.
    virtual std::string tileCaption(const platform::im::Buddy& buddy) const { return buddy.username; }
    virtual bool tileShowsAvatar() const { return false; }

    void fillCell(BaseTableViewCell& cell, const platform::im::Buddy& buddy);
    void choose(const platform::im::Buddy& buddy);
    void unchoose(const std::string& account);
    bool isChosen(const std::string& account) const;

private:
    void installSearchBlocks();
    const platform::im::Buddy* resultAt(const ui::IndexPath& indexPath) const;

    std::vector<platform::im::Buddy> contactsSource_;
    std::vector<platform::im::Buddy> selectedContacts_;
    std::vector<std::string> blockSelectedUsernames_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::ScrollView> footerScrollView_;
    std::shared_ptr<ui::Button> doneButton_;
};
