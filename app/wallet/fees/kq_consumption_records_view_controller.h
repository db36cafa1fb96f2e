#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/news_list_paging.h"
#include "app/notices/community_model.h"
#include "app/wallet/fees/pay_todo_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// "缴费记录": the user's payments for one house, ten to a page in the
// server's order, with pull-down (page 1 replaces the rows) and pull-up (the
// next page, appended; past "totalPage", the number of pages, "无数据"). The
// page number moves on only when its page arrived, and each load of page 1
// drops the replies of loads started before it. Failures change nothing and
// say nothing. Main thread only.
class KQ_ConsumptionRecordsViewController : public KQ_BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 60;
    static constexpr const char* kNoneDataImage = "state_none.png";
    static constexpr const char* kNoneDataText = "暂无缴费历史记录.";

    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(std::shared_ptr<CommunityModel> model) { cmodel_ = std::move(model); }

    const std::vector<PayTodoModel>& arrayList() const { return arrayList_; }
    int currentPage() const { return paging_.currentPage; }
    int pageCount() const { return pageCount_; }
    int totalPage() const { return paging_.totalPage; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }
    // The empty-list view, built on first use.
    const std::shared_ptr<ui::View>& noneDataView();

    void viewDidLoad() override;

    void pullDown();
    void pullUp();
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(const std::vector<PayTodoModel>& rows);
    void reloadSKListPage();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<CommunityModel> cmodel_;
    std::vector<PayTodoModel> arrayList_;
    int pageCount_ = 10;
    NewsListPaging paging_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
    std::shared_ptr<ui::View> noneDataView_;
};
