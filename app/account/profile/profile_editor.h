#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/account/city_account_operations.h"
#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/table_view.h"

namespace ui {
class TextField;
}

// The frame the profile field editors share: the standard back button, an
// optional "保存" button, a grouped table of one section (a 15-point band
// above it, no footer) and, for the city-server editors, the one road of a
// save: "updateuserinfo" with the new value; on success the value goes into
// the record copy taken when saving began, the record is stored and the
// editor pops; a refusal with a message shows it, otherwise nothing.
class ProfileEditor : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    // The "保存" button's action (editors that have one).
    virtual void save() {}

    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    virtual bool hasSaveButton() const { return true; }
    virtual bool hasHeaderBand() const { return true; }
    virtual int rowCount() const { return 1; }
    virtual ui::Float rowHeight() const { return 44; }
    // The input of the one-row editors, placed in their row.
    virtual std::shared_ptr<ui::View> rowContent(int row) = 0;
    virtual void configureCell(ui::TableViewCell& cell, int row);
    virtual void didSelectRow(int row) { (void)row; }

    // Sends the field unless it equals the stored value (then pops at once).
    void saveField(CityAccount::ProfileField field, std::optional<std::string> UserInfo::*member, std::string value);
    void pop();

    std::shared_ptr<ui::TableView> tableview_;
};

// A text field styled as the editors' single-line input.
std::shared_ptr<ui::TextField> makeEditorTextField(ui::Float width);
