#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/life/school/school_pages.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// The table of both school lists (the children page's and the child form's
// picker): rows of ZVQ_detailVcCell, a pull-up control asking for the next
// page ("再也没有更多啦~~" once an empty page came), and the pages of
// "Home/School/getSchByPage". Main thread only.
class SchoolListTable : public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public std::enable_shared_from_this<SchoolListTable> {
public:
    using Select = std::function<void(const SchoolRecord& school)>;

    // `host`: the view that shows the messages and the activity indicator.
    static std::shared_ptr<SchoolListTable> create(const ui::Rect& frame, std::weak_ptr<ui::View> host);
    ~SchoolListTable() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }
    const SchoolPages& pages() const { return pages_; }
    void setSelect(Select select) { select_ = std::move(select); }
    // Whether requests show the activity indicator on the host.
    void setShowsIndicator(bool shows) { showsIndicator_ = shows; }

    // The next page of the present search (action 0).
    void requestData();
    // The pull-up: the next page, or the end message.
    void pullUp();
    // A new search from page 1 (action 1).
    void search(std::string keyName);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    SchoolListTable() = default;
    void send(const SchoolPages::Request& request, int action);
    void finish(const SchoolPages::Request& request, int action, const std::optional<std::string>& body);

    std::weak_ptr<ui::View> host_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> footer_;
    SchoolPages pages_;
    Select select_;
    bool showsIndicator_ = false;
};
