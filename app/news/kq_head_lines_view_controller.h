#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/news_list_paging.h"
#include "platform/ui/table_view.h"

class NewsFrameModel;
namespace ui {
class RefreshControl;
}

// The headline list: type "3" headlines ten to a page, pull-down for page 1
// (replacing the rows), pull-up for the next page (appended; "无数据" past
// the last). A page number moves on only when its page arrived, and each
// pull-down starts a new generation whose older replies are dropped. Rows
// of one picture (80 points) or three (150 or 170); a tap opens the
// headline detail on the logged-in frame. No title or bar buttons of its
// own (its container shows the title). Main thread.
class KQ_HeadLinesViewController : public KQ_BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "newshow";

    KQ_HeadLinesViewController();

    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    int currentPage() const { return paging_.currentPage; }
    int pageCount() const { return pageCount_; }
    int totalPage() const { return paging_.totalPage; }
    bool isUp() const { return isUp_; }
    // Declared by the list's design; nothing reads it.
    bool closeTurnPage() const { return closeTurnPage_; }
    const std::optional<std::vector<std::shared_ptr<NewsFrameModel>>>& arrayList() const { return arrayList_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;

    // Page `page` of `number` rows; `refresh` ends refreshing on the answer.
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(std::vector<std::shared_ptr<NewsFrameModel>> rows);
    void reloadSKListPage();
    void doneWithView(const std::shared_ptr<ui::RefreshControl>& refresh);
    void pullDown();
    void pullUp();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewEstimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> tableview_;
    int pageCount_ = 10;
    NewsListPaging paging_;
    bool closeTurnPage_ = false;
    bool isUp_ = false;
    std::optional<std::vector<std::shared_ptr<NewsFrameModel>>> arrayList_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
