#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/life/school/school_replies.h"
#include "platform/ui/table_view.h"

class ZVQ_detailVc2Delegate;

// The child form's class picker: the school's grades as sections and their
// classes as rows; a row hands "GRADE CLASS" and the class's id back.
class ZVQ_detailVc2 : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kGradesAction = 0;

    const std::string& school_id() const { return school_id_; }
    void setSchool_id(std::string id) { school_id_ = std::move(id); }
    // Held strongly, as the form is (the form outlives the picker anyway).
    void setDelegate(std::shared_ptr<ZVQ_detailVc2Delegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<GradeRecord>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // The text a class hands back: "%@ %@" of grade and class.
    static std::string classText(const GradeRecord& grade, const ClassRecord& schoolClass);

    void viewDidLoad() override;
    void requestData();

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void finish(const std::optional<std::string>& body);

    std::string school_id_;
    std::shared_ptr<ZVQ_detailVc2Delegate> delegate_;
    std::vector<GradeRecord> data_;
    std::shared_ptr<ui::TableView> tableView_;
};
