#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/address_book/address_book_matching.h"
#include "app/contacts/address_book/custom_cell.h"
#include "app/contacts/address_book/phone_list_requests.h"
#include "platform/contacts/phone_contacts.h"
#include "platform/ui/table_view.h"

// "添加通讯录好友": the phone's contacts in A–Z sections, matched against
// the city's residents. A contact who is a resident but not a friend can be
// sent a friend request, a friend is marked as added, and anybody else can
// be invited by the city server. The address-book cache remembers each
// contact's state, so later visits send only the numbers of new contacts
// and of rows pressed since (none: no request at all). Each visit reads the
// contacts once and asks the server at most once; the request keeps the
// screen until its answer is in the cache. Main thread.
class SectionsViewControllerFriends : public KQ_BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public CustomCellDelegate {
public:
    static constexpr ui::Float kSectionHeaderHeight = 22;
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kInvitedText = "邀请已发出";

    // Shows the activity toast at once.
    SectionsViewControllerFriends();
    ~SectionsViewControllerFriends() override;

    // The contacts read at load and not matched by this visit's reply.
    const std::vector<platform::PhoneContact>& addressBookData() const { return addressBookData_; }
    // The reply's entries, in reply order.
    const std::vector<PhoneListRequests::Entry>& friendsData() const { return friendsData_; }
    const std::vector<std::vector<AddressBookRow>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

    // Brings new contacts into the cache; the numbers to send joined with ",".
    std::string getRequestPhones();
    // Posts the numbers, or lists the cache at once when there are none.
    void getFriendData();
    // Stores the reply's matches and lists the cache.
    void initView();
    // Lists the cache as it is (a failed request writes nothing).
    void showCachedList();
    std::vector<std::vector<AddressBookRow>> sortRecords(const std::vector<AddressBookRow>& rows);
    // The invitation of one number, sent by the city server.
    void invitation(const std::string& number);

    // The row's button: marks the row's own contact to be sent again (when
    // this visit did not match it) and acts on the row's own number.
    void CustomCellBtnClick(CustomCell& cell) override;

    void viewDidLoad() override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    const AddressBookRow* rowAt(int section, int index) const;
    void list(std::vector<AddressBookRow> rows);
    void sendFriendRequest(const std::string& number);

    std::vector<platform::PhoneContact> phoneContacts_;
    std::vector<platform::PhoneContact> addressBookData_;
    std::vector<PhoneListRequests::Entry> friendsData_;
    std::vector<std::vector<AddressBookRow>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<ui::TableView> table_;
};
