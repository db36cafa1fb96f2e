#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/hall/hall_paging.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

namespace ui {
class RefreshControl;
}
struct HallOutcome;

// One class of government news, a page of the news screen: its items (the
// first page came with the classes), ten more per pull-up
// ("zwyw/zwyw_list", no token); the class of type 8 has no further pages.
// A tap opens the item's article under the list's page name. A plain
// platform screen whose view is the table. Main thread only.
class NewsTVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kListAction = 0;
    static constexpr int kPageSize = 10;

    NewsTVC();
    ~NewsTVC() override;

    const std::string& newsType() const { return newsType_; }
    void setNewsType(std::string type) { newsType_ = std::move(type); }
    const std::string& newsTitle() const { return newsTitle_; }
    void setNewsTitle(std::string title) { newsTitle_ = std::move(title); }
    // The first page of items, as the classes brought it.
    void setDataArray(std::vector<platform::Value> items);
    const std::vector<platform::Value>& dataArray() const { return dataArray_; }
    // The last page that arrived.
    int curIndex() const { return paging_.loaded(); }
    bool isNull() const { return paging_.isNull(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }

    void loadView() override;
    void viewDidLoad() override;
    void addFooterView();
    // The pull-down control; the list does not install it by itself.
    void addHeaderView();
    void pullUp();
    void pullDown();
    void requestData();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::RefreshControl> makeControl(bool bottom, void (NewsTVC::*action)());
    void loaded(int page, bool replaces, const HallOutcome& outcome);

    std::string newsType_, newsTitle_;
    std::vector<platform::Value> dataArray_;
    HallPaging paging_{kPageSize};
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> footer_, header_;
};
