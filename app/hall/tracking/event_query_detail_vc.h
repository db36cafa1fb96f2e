#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/hall_paging.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

namespace ui {
class RefreshControl;
}
struct HallOutcome;

// "列表查询": applications found by the firm and applicant names
// ("ywcx/ywcx_integratedQuery", 15 a page from page 1, more on pull-up). On
// the wire "sqrname" carries the applicant's name and "ywname" the firm
// name, as the server reads them. A tap opens the tapped application's
// handling record. Main thread only.
class EventQueryDetailVC : public KQ_BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "列表查询";
    static constexpr int kListAction = 0;
    static constexpr int kPageSize = 15;
    static constexpr ui::Float kRowHeight = 50;

    EventQueryDetailVC();
    ~EventQueryDetailVC() override;

    // The firm name and the applicant's name, as typed.
    const std::string& sqrname() const { return sqrname_; }
    void setSqrname(std::string name) { sqrname_ = std::move(name); }
    const std::string& ywname() const { return ywname_; }
    void setYwname(std::string name) { ywname_ = std::move(name); }
    const HallPaging& paging() const { return paging_; }
    bool isNull() const { return paging_.isNull(); }
    const std::vector<platform::Value>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    // Asks for the page after the last one that arrived.
    void requestData();
    void addFooterView();
    // The pull-up: the next page, or the end-of-list message.
    void pullUp();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void loaded(int page, const HallOutcome& outcome);

    std::string sqrname_, ywname_;
    HallPaging paging_{kPageSize};
    std::vector<platform::Value> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
