#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/news_list_paging.h"
#include "app/notices/notifications/notification_model.h"
#include "app/notices/notifications/notification_requests.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// The screen that holds the notice lists and pushes what they open.
class KQ_NotificationMainListViewControllerDelegate {
public:
    virtual ~KQ_NotificationMainListViewControllerDelegate() = default;
    virtual void push(const std::shared_ptr<ui::ViewController>& screen) = 0;
};

// What the received, sent and deleted notice lists share: ten notices a
// page from "getmessagelist", pull-down for page 1 (which replaces the
// rows), pull-up for the page after the last one that arrived, swipe
// buttons that delete or restore a row, and a tap that opens the notice.
//
// The page counter moves on only when its page arrives, and a load of page
// 1 drops the replies of every load started before it. A row goes as soon
// as its button is pressed; a deletion the server refuses or does not
// answer puts the notice back where it was (unless page 1 was reloaded in
// the meantime) and says so. The records exist from creation: a reply
// that arrives before the view loaded updates only them. Main thread.
class NotificationListViewController : public KQ_BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    using ListKind = NotificationRequests::ListKind;

    ~NotificationListViewController() override;

    ListKind listKind() const { return kind_; }
    const std::string& listTitle() const { return title_; }
    int currentPage() const { return paging_.currentPage; }
    void setCurrentPage(int page) { paging_.currentPage = page; }
    int totalPage() const { return paging_.totalPage; }
    int pageCount() const { return pageCount_; }
    void setPageCount(int count) { pageCount_ = count; }
    bool closeTurnPage() const { return closeTurnPage_; }
    void setCloseTurnPage(bool close) { closeTurnPage_ = close; }
    bool isUp() const { return isUp_; }
    const std::vector<NotificationModel>& arrayData() const { return arrayData_; }
    const std::shared_ptr<ui::TableView>& myTableView() const { return myTableView_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }
    std::shared_ptr<KQ_NotificationMainListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_NotificationMainListViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Loads `page` (1 replaces the rows, any other is appended); the
    // control, when given, stops refreshing when the reply or the failure
    // comes. `number` is not used: every page has pageCount notices.
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void pullDown();
    void pullUp();
    // The home made this list's tab the current one.
    void viewDidCurrentView();
    void addRowData(const std::vector<NotificationModel>& rows);
    // Shows the footer while there is a page after the last one that
    // arrived, and reloads the table.
    void reloadSKListPage();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::vector<ui::TableViewRowAction> tableViewEditActionsForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    struct Style {
        ListKind kind;
        const char* title;
        bool fixedWidth;   // the table is 320 points wide
        bool unreadCard;   // unread notices get the yellow card
        const char* failureText;
    };
    explicit NotificationListViewController(const Style& style);

    // The swipe buttons of the list, rightmost first.
    virtual std::vector<ui::TableViewRowAction> rowActions() = 0;
    // Removes the row of the notice (sliding out to the left) and returns
    // where it was; -1 when it is no longer listed.
    int removeRow(const std::string& pkId);
    // Sends a deletion or restoration of a notice that stood at `index`;
    // a failure puts it back there.
    void send(const CityRequest& request, const NotificationModel& notice, int index);
    const NotificationModel* noticeAt(const ui::IndexPath& indexPath) const;

private:
    void answered(const NotificationRequests::Answer& answer, const NotificationModel& notice, int index,
                  std::uint64_t rows);

    ListKind kind_;
    std::string title_;
    bool fixedWidth_;
    bool unreadCard_;
    std::string failureText_;
    NewsListPaging paging_;
    int pageCount_ = 0;
    bool closeTurnPage_ = false;
    bool isUp_ = false;
    // Counts the replacements of the rows by page 1.
    std::uint64_t rowsGeneration_ = 0;
    std::vector<NotificationModel> arrayData_;
    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
    std::weak_ptr<KQ_NotificationMainListViewControllerDelegate> delegate_;
};

// "我收到的": received notices; "删除" moves one to the deleted list.
class KQ_NotificationReceiveViewController : public NotificationListViewController {
public:
    KQ_NotificationReceiveViewController();
    void deleteInfo(const NotificationModel& notice);

protected:
    std::vector<ui::TableViewRowAction> rowActions() override;
};

// "我发送的": the user's sent notices; "删除" deletes the user's copy.
class KQ_NotificationSendListViewController : public NotificationListViewController {
public:
    KQ_NotificationSendListViewController();
    void deleteInfo(const NotificationModel& notice);

protected:
    std::vector<ui::TableViewRowAction> rowActions() override;
};

// "已删除的": deleted received notices; "恢复" brings one back, "删除"
// deletes it for good.
class KQ_NotificationDeletedListViewController : public NotificationListViewController {
public:
    KQ_NotificationDeletedListViewController();
    // `status` "1" restores, "3" deletes for good.
    void deleteInfo(const NotificationModel& notice, const std::string& status);

protected:
    std::vector<ui::TableViewRowAction> rowActions() override;
};
