#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/comment_model.h"
#include "app/news/news_list_paging.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
}

// "未读评论": the comments on the signed-in user's posts not read yet, ten
// to a page, with pull-down (page 1 replaces) and pull-up (the next page,
// appended). A tap opens the commented post's detail, which loads the post
// itself. Each load of page 1 drops the replies of loads started before it;
// the page number moves on only when its page arrived. Main thread.
class KQ_HotNewsUnreadCommentViewController : public KQ_BaseViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "new_comment_cell";
    static constexpr ui::Float kRowHeight = 70;

    KQ_HotNewsUnreadCommentViewController();

    // None until the first page arrived.
    const std::optional<std::vector<CommentModel>>& arrayList() const { return arrayList_; }
    int currentPage() const { return paging_.currentPage; }
    int pageCount() const { return pageCount_; }
    int totalPage() const { return paging_.totalPage; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A reply to a request whose `from` is 1 replaces the list; any other appends.
    void requestDataFrom(int from, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(const std::vector<CommentModel>& rows);
    void reloadSKListPage();
    void pullDown();
    void pullUp();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void request(int page, int from, const std::shared_ptr<ui::RefreshControl>& refresh);

    std::optional<std::vector<CommentModel>> arrayList_;
    int pageCount_ = 10;
    NewsListPaging paging_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
