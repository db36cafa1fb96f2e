#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/affairs/bottom_view.h"
#include "app/hall/affairs/guide_rows.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"

struct HallOutcome;

// "办事指南": the service guide of one matter in four sections (overview,
// the step table, conditions, materials) and, with `from` 1, the department
// bar whose "开始申报" checks the applicant data, asks for confirmation and
// creates the application ("wssb/wssb_matter_store"), or opens the
// applicant-data form that returns here. Main thread only.
class GuideDetailVC : public KQ_BaseViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public bottomViewDelegate,
                      public ui::AlertViewDelegate {
public:
    static constexpr int kGuideAction = 0;
    static constexpr int kStoreAction = 1;
    static constexpr int kMatchAction = 3;
    static constexpr const char* kConfirmMessage = "是否确认开始申报？";
    static constexpr ui::Float kStepRowHeight = 30;
    static constexpr ui::Color kFooterColor = ui::Color::rgb(230, 230, 230);

    GuideDetailVC();
    ~GuideDetailVC() override;

    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const std::string& f_name() const { return fName_; }
    void setF_name(std::string name) { fName_ = std::move(name); }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    const std::string& depId() const { return depId_; }
    void setDepId(std::string depId) { depId_ = std::move(depId); }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<BottomView>& bottomView() const { return bottomView_; }
    // Nothing before the guide arrived.
    const std::optional<GuideRows>& rows() const { return rows_; }

    void viewDidLoad() override;
    void requestData();
    void applyMatter();
    // Dials the bar's phone (no control calls it: the bar dials itself).
    void phoneAction();

    // --- Delegates ---
    void middleButtonDidClick() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;

    // The height of a row's text: system 15 wrapped to W − 16 − 85, at most
    // 1000 high.
    static ui::Float measuredHeight(const std::string& text);

private:
    void guideLoaded(const HallOutcome& outcome);
    void matched(const HallOutcome& outcome);
    void stored(const HallOutcome& outcome);
    void drawSteps(ui::View& content) const;

    std::string guid_, fName_, depId_;
    int from_ = 0;
    int mark_ = 0;
    std::optional<GuideRows> rows_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<BottomView> bottomView_;
};
