#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/news_list_paging.h"
#include "app/notices/community_model.h"
#include "app/notices/notice_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// "小区通知": the notices of the user's community, ten to a page, with
// pull-down (page 1 replaces the rows) and pull-up (the next page,
// appended). The page number moves on only when its page arrived, and each
// load of page 1 drops the replies of loads started before it. A tap opens
// the notice's page ("通知详情"): the city server's base followed by the
// notice's path, only while that stays on the base's own origin. Failures
// change nothing and say nothing. Main thread only.
class KQ_CommunityNoticeViewController : public KQ_BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cell0";
    static constexpr ui::Float kRowHeight = 60;
    static constexpr int kSubjectTag = 100;
    static constexpr int kTimeTag = 200;

    KQ_CommunityNoticeViewController();

    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(std::shared_ptr<CommunityModel> model) { cmodel_ = std::move(model); }

    const std::vector<NoticeModel>& arrayList() const { return arrayList_; }
    int currentPage() const { return paging_.currentPage; }
    int pageCount() const { return pageCount_; }
    int totalPage() const { return paging_.totalPage; }
    bool isUp() const { return isUp_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void pullDown();
    void pullUp();
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(const std::vector<NoticeModel>& rows);
    void reloadSKListPage();
    // The page a notice opens, or nothing (logged) when its path would leave
    // the city server.
    static std::optional<std::string> pageAddress(const NoticeModel& notice);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<CommunityModel> cmodel_;
    std::vector<NoticeModel> arrayList_;
    int pageCount_ = 10;
    NewsListPaging paging_;
    bool isUp_ = false;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
