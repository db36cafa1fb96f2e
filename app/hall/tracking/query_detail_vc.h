#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/menu_view_controller.h"
#include "app/hall/tracking/handling_record.h"
#include "platform/ui/navigation_back_query.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
struct HallOutcome;

// "我的申报", the handling record of one application, asked for by its number
// `code` (typed, scanned or from a list) when the view loads
// ("ywcx/ywcx_itemHandle"): the matter's name framed at the top and the
// steps as a downward timeline. A finished application not rated yet
// (state 5, "isdiscussion" 0) offers "评  价", which opens the choice menu
// ("满意", "一般", "不满意") and sends the chosen index as "F_VALUE"
// ("ywcx/ywcx_doneItemDiscuss"); once stored the button hides for good.
// The bar's own back item pops to the affair-tracking screen when one is on
// the stack. Main thread only.
class QueryDetailVC : public KQ_BaseViewController,
                      public MenuViewControllerDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::NavigationBackQuery {
public:
    static constexpr const char* kTitle = "我的申报";
    static constexpr const char* kRateTitle = "评  价";
    static constexpr const char* kEmptyMessage = "没有查到相关数据0";
    static constexpr const char* kRatedMessage = "评价成功~";
    static constexpr const char* kTrackingScreen = "QueryMainVC";
    static constexpr int kRecordAction = 0;
    static constexpr int kRatingAction = 1;
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    QueryDetailVC();
    ~QueryDetailVC() override;

    const std::string& code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    const HandlingRecord& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& consultButton() const { return consultButton_; }
    const std::shared_ptr<MenuViewController>& evaluateMenu() const { return evaluateMenu_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }

    void viewDidLoad() override;
    void requestData();
    void initBaseView();
    void consultAction();
    void menuViewControllerDidDone(int index) override;
    bool navigationShouldPopOnBackItem() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void loaded(const HallOutcome& outcome);
    void rated(const HallOutcome& outcome);

    std::string code_;
    HandlingRecord data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> consultButton_;
    std::shared_ptr<MenuViewController> evaluateMenu_;
    std::shared_ptr<ui::Label> headerLabel_;
};
