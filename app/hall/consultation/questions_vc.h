/*
 * Declares a table page that is its own data source and delegate and collects the pages of a list
 * in one vector. requestData asks for the page paging_ names next, and the private loaded takes
 * the answer.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/hall_paging.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

namespace ui {
class RefreshControl;
}
struct HallOutcome;

// "常见问题", page 2 of the consultation home: the common questions, ten a
// page ("wyzx/wyzx_questionList", more on pull-up); a tap opens the
// question's page. Main thread only.
class QuestionsVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kListAction = 0;
    // Sent as "row" with each request and also given to paging_, so both work with the same page
    // size.
    static constexpr int kPageSize = 10;
    static constexpr const char* kPageTitle = "常见问题";

    QuestionsVC();
    ~QuestionsVC() override;

    ui::Float height() const { return height_; }
    // Takes effect only before the view loads; the table's frame is not computed again.
    void setHeight(ui::Float height) { height_ = height; }
    const std::vector<platform::Value>& data() const { return data_; }
    const HallPaging& paging() const { return paging_; }
    bool isNull() const { return paging_.isNull(); }
    int curIndex() const { return paging_.loaded(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }

    void viewDidLoad() override;
    void requestData();
    // At the end of the list it shows a message and sends nothing.
    void pullUp();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // page is the number that was requested, not one read from the answer.
    void loaded(int page, const HallOutcome& outcome);

    ui::Float height_ = 0;
    // Grows by appending; a row's index is its index here.
    std::vector<platform::Value> data_;
    HallPaging paging_{kPageSize};
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> footer_;
};
