/*
 * Declares a form screen that is its own table's data source and delegate. Its three text fields
 * sit in one fixed array, and the named accessors, the table rows and the submit check rely on the
 * same order.
 */
#pragma once

#include <memory>

#include "app/account/phone/rigster_model.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

namespace ui {
class TextField;
}

// The older registration's basic-info step: nickname (at most 22
// characters), password and confirmation (at most 16), then the avatar step
// with the same record. Nothing opens it. Main thread only.
class KQ_RegisterBasicInfoViewController : public KQ_BaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    // Applied while typing; the submit check tests the nickname just for being empty.
    static constexpr std::size_t kNicknameLimit = 22;
    // Used twice, as the typing limit of both password fields and as the upper bound at submit, so
    // changing it means changing the "6-16" texts too.
    static constexpr std::size_t kPasswordLimit = 16;

    // Must not be given null: rightBtnClicked writes through the pointer without a test.
    void setRigsterModel(std::shared_ptr<RigsterModel> model) { rigsterModel_ = std::move(model); }
    const std::shared_ptr<RigsterModel>& rigsterModel() const { return rigsterModel_; }

    void viewDidLoad() override;
    // "下一步".
    void rightBtnClicked();

    // The three field accessors return null until viewDidLoad has built the fields.
    const std::shared_ptr<ui::TextField>& nicknameField() const { return fields_[0]; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return fields_[1]; }
    const std::shared_ptr<ui::TextField>& confirmationField() const { return fields_[2]; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    // Starts as an empty record, so the screen also works when no record is handed in.
    std::shared_ptr<RigsterModel> rigsterModel_ = std::make_shared<RigsterModel>();
    std::shared_ptr<ui::TextField> fields_[3];
    std::shared_ptr<ui::TableView> table_;
};
