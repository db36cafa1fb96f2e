#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/message_centre/state_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class RefreshControl;
class Button;
}

// "消息": the signed-in user's message centre, the latest status message of
// each kind, asked for again at every appearance and on a pull. New notices
// ("54") open the notices home, new replies to the user's posts ("100")
// the unread comments; other kinds lead nowhere. A failed load keeps the
// rows; a successful one without rows shows the empty state, whose
// "返回首页" leaves. Main thread only.
class KQ_UpdateMineStateViewController : public KQ_BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    static constexpr ui::Color kBarColor = ui::Color::rgb(71, 201, 188);

    KQ_UpdateMineStateViewController();

    const std::vector<StateModel>& dataSource() const { return dataSource_; }
    // Made on first use.
    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ui::RefreshControl>& refreshHeader() const { return refreshHeader_; }
    const std::shared_ptr<ui::View>& noneDataView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestStateData();
    void back(ui::Control* sender);
    void updateView();

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void addRefreshHeader();
    void pulled();

    std::vector<StateModel> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> refreshHeader_;
    std::shared_ptr<ui::View> noneDataView_;
};
