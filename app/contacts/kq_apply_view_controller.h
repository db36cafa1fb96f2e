#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/contacts/invitation_manager.h"
#include "app/contacts/new_friends/apply_friend_cell.h"
#include "app/contacts/noti_db_model.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

// The "新朋友" screen and, at the same time, the process-wide list of
// received applications: the pending applications (ApplyEntity) always
// before the handled requests (NotiDBModel). The list describes the
// messaging account signed in: reloaded after login, added to by incoming
// applications, emptied at logout. The screen (a plain table) shows a first
// row leading to the address-book friends, then the list; pending rows are
// accepted or rejected, any row opens the person's card. Main thread.
class KQ_ApplyViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ApplyFriendCellDelegate {
public:
    // The notification posted when the screen is left.
    static constexpr const char* kSetupUntreatedApplyCount = "setupUntreatedApplyCount";

    using Entry = std::variant<ApplyEntity, NotiDBModel>;

    // The one instance, kept for the life of the process.
    static std::shared_ptr<KQ_ApplyViewController> shareController();

    std::vector<Entry>& dataSource() { return dataSource_; }

    // Records an incoming application {"username", "applyStyle",
    // "applyMessage", "groupId", "groupname"}. A repeated friend request
    // updates the pending entry's reason and moves it to the front (the
    // stored record keeps its earlier reason and place); a group application
    // is always added anew; the applicant's handled requests go from the list
    // and from the handled-request file. No dictionary or no applicant: nothing.
    void addNewApply(const platform::Value& dict);
    // The stored applications of the signed-in messaging account, then the
    // user's handled requests, newest first. Without an account the list
    // stays empty and nothing is reloaded.
    void loadDataSourceFromLocalDB();
    // Empties the list; the stored applications stay.
    void clear();
    // Takes a handled-out entry away: from the list, from the store of the
    // signed-in account (pending ones), then reloads from the stores.
    void removeEntry(std::size_t index);

    // The messaging account name of the signed-in user; the shared
    // messaging client's current account unless replaced.
    void setLoginAccountProvider(std::function<std::string()> provider) { accountProvider_ = std::move(provider); }
    std::string loginAccount() const;
    // Runs wherever the list's table reloads.
    void setReloadHandler(std::function<void()> handler) { reload_ = std::move(handler); }

    KQ_ApplyViewController();
    ~KQ_ApplyViewController() override;

    // --- The screen ---
    // The table, once the view has loaded.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Posts "setupUntreatedApplyCount" and pops the screen, animated.
    void back();
    // Pushes the add-friend screen.
    void addFriendAction();
    // The address-book friends when access is authorised, else the alert
    // that says how to allow it.
    void showAddress();
    // The state text of a handled row's type.
    static std::string stateText(const std::optional<std::string>& type);

    void viewDidLoad() override;
    void setTitle(std::optional<std::string> title) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Accepts / rejects the list entry at the row of the index path.
    void applyCellAddFriendAtIndexPath(const ui::IndexPath& indexPath) override;
    void applyCellRefuseFriendAtIndexPath(const ui::IndexPath& indexPath) override;

private:
    void reloadData();
    // The profile of an applicant without a local contact row, stored as a
    // personal row.
    void getUserInfo(const ApplyEntity& entity);
    // Records the friendship on the city server ("addfriend").
    static void addFriend(const ApplyEntity& entity);
    // The handled row written for a friend application.
    NotiDBModel handledRow(const ApplyEntity& entity, const char* type) const;
    std::shared_ptr<ui::TableViewCell> addressCell(ui::TableView& tableView);
    void finishHud();

    std::vector<Entry> dataSource_;
    std::function<std::string()> accountProvider_;
    std::function<void()> reload_;
    std::shared_ptr<ui::TableView> tableView_;
    // Applicants whose profile is being fetched (one fetch each).
    std::vector<std::string> fetching_;
};
