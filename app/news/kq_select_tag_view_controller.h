#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/hot_news_type.h"
#include "platform/ui/table_view.h"

// Who receives the ticked types on "确认" (an empty list when none is ticked).
class KQ_SelectTagViewControllerDelegate {
public:
    virtual ~KQ_SelectTagViewControllerDelegate() = default;
    virtual void selectedTags(const std::vector<HotNewsType>& tags) { (void)tags; }
};

// "选择标签": the hot-news types of "hotNewsTypeList" (fetched once, when the
// view loads), any number of them ticked; "确认" hands the ticked ones to the
// delegate in the table's order of selected rows and pops; back pops
// without telling it. A failed or empty reply leaves the list as it was and
// shows nothing. Main thread.
class KQ_SelectTagViewController : public KQ_BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "tag_cell";

    KQ_SelectTagViewController();

    std::shared_ptr<KQ_SelectTagViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_SelectTagViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<HotNewsType>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestHotNewsTypeList();
    void didTapConfirm();
    void didTapNaviBack();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;

private:
    void setChecked(ui::TableView& tableView, const ui::IndexPath& indexPath, bool checked);

    std::weak_ptr<KQ_SelectTagViewControllerDelegate> delegate_;
    std::vector<HotNewsType> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
};
