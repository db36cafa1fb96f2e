#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/hot_news_list_cell.h"
#include "app/news/kq_add_new_hot_news_view_controller.h"
#include "app/news/kq_hot_news_details_view_controller.h"
#include "app/news/news_list_paging.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/table_view.h"

class HotFrameModel;
class HotModel;
namespace ui {
class Button;
class RefreshControl;
}  // namespace ui

// The reader news feed, page by page, in one of three modes set before the
// view loads: 0 my posts ("我的爆料", deletable), 1 embedded (no title, pull-
// down only), 2 all posts ("爆料", sortable by time or by comments). Rows
// praise, show their pictures, open the poster's contact card and the
// detail. Each load of page 1 drops the replies of loads started before it;
// a page number moves on only when its page arrived. Main thread.
class KQ_HotNewsViewController : public KQ_BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public HotNewsListCellDelegate,
                                 public KQ_HotNewsDetailsViewControllerDelegate,
                                 public KQ_AddNewHotNewsViewControllerDelegate,
                                 public ui::PhotoBrowserDataSource {
public:
    enum Mode : unsigned { kMyPosts = 0, kEmbedded = 1, kAllPosts = 2 };
    static constexpr int kBadgeTag = 97;
    static constexpr const char* kCellIdentifier = "HotNews_List_Cell";
    static constexpr const char* kByTime = "按时间排序";
    static constexpr const char* kByComments = "按点评数排序";

    KQ_HotNewsViewController();

    unsigned type() const { return type_; }
    void setType(unsigned type) { type_ = type; }
    unsigned sortType() const { return sortType_; }
    int currentPage() const { return paging_.currentPage; }
    int pageCount() const { return pageCount_; }
    int totalPage() const { return paging_.totalPage; }
    // None after a sort choice until its page arrives.
    const std::optional<std::vector<std::shared_ptr<HotFrameModel>>>& arrayList() const { return arrayList_; }
    const std::vector<ui::ImagePtr>& browseImages() const { return browseImages_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::Button>& addHotNewsButton() const { return addHotNewsButton_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Page `page` of `number` rows; `refresh` is the control that started it.
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(std::vector<std::shared_ptr<HotFrameModel>> rows);
    void reloadSKListPage();
    void pullDown();
    void pullUp();
    void didTapNaviSort();
    void pushMenuItem(const std::string& title);
    void didTapAddHotNewsButton();
    // Deletes the post; its row leaves once the server agreed.
    void deleteMineHotNews(const std::shared_ptr<HotModel>& model);
    void refreshAfterAddNewHotNews();

    // --- Rows ---
    void didTapAvatarInCell(HotNewsListCell& cell) override;
    void didTapPraiseInCell(HotNewsListCell& cell) override;
    void didTapImageCount(int index, HotNewsListCell& cell) override;
    void updateHotNewsModel(const std::shared_ptr<HotModel>& model) override;
    void refreshHotNewsList() override;

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;

    // --- Photo browser ---
    int numberOfPhotosInPhotoBrowser(ui::PhotoBrowser& browser) override;
    ui::ImagePtr photoBrowserPhotoAtIndex(ui::PhotoBrowser& browser, int index) override;

private:
    void initView();
    void addHeader();
    void addFooter();
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen, bool shouldWait);
    std::shared_ptr<HotModel> recordOf(HotNewsListCell& cell);
    // The row holding the record now, if it is still listed.
    std::optional<std::size_t> rowOf(const std::shared_ptr<HotModel>& model) const;

    unsigned type_ = kAllPosts;
    unsigned sortType_ = 1;
    int pageCount_ = 15;
    NewsListPaging paging_;
    std::optional<std::vector<std::shared_ptr<HotFrameModel>>> arrayList_;
    std::weak_ptr<HotModel> selected_;  // the record last opened in the detail
    std::set<const HotModel*> praising_;
    std::vector<ui::ImagePtr> browseImages_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::Button> addHotNewsButton_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
