#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

// The about page: icon, version, description, the operator's contact data
// (settings) and the update history. Main thread only.
class KQ_AboutViewController : public KQ_BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr std::string_view kGroupNumberSetting = "customerServiceGroup";
    static constexpr std::string_view kServicePhoneSetting = "servicePhone";
    static constexpr std::string_view kOperatorAddressSetting = "operatorAddress";
    static constexpr std::string_view kHistoryPath = "/web/about/versiondes.html?s=ios";

    void viewDidLoad() override;

    // The update-history button.
    void controlWeb();
    // The phone number: dials it through the application's address opening.
    void callphone();

    // "tel:" and the number with only digits and + * # - kept.
    static std::string dialAddress(const std::string& phone);
    // "VERSION " and the bundle's short version.
    std::string versionText() const;

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;

private:
    std::shared_ptr<ui::TableView> tableview_;
};
