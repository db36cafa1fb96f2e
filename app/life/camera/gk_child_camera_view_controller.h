/*
 * Declares a table screen that is its own data source and delegate: rows come from list_, and a
 * tapped row becomes a recorder check kept in check_. The heading and the table are made in
 * viewDidLoad, so tableView() is null until then. Both row callbacks that read list_ use the row
 * number as the index, so its size and order are those of the table.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/life/camera/gk_dvr_obj.h"
#include "platform/ui/table_view.h"

namespace ui {
class Label;
}
class RecorderCheck;

// A camera list against one fixed recorder (the settings
// "childCameraRecorderHost" and "childCameraRecorderPort"); no screen opens
// it, the console's `open 摄像头列表` does.
class GKChildCameraViewController : public KQ_BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr const char* kHeading = "摄像头列表";
    static constexpr const char* kRowPicture = "video_movie.png";
    static constexpr const char* kHostSetting = "childCameraRecorderHost";
    static constexpr const char* kPortSetting = "childCameraRecorderPort";

    GKChildCameraViewController();
    ~GKChildCameraViewController() override;

    const std::string& pkid() const { return pkid_; }
    void setPkid(std::string pkid) { pkid_ = std::move(pkid); }
    const std::vector<GKDvrObj>& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Null until a row is selected, then the latest check, even after that check has ended.
    const std::shared_ptr<RecorderCheck>& check() const { return check_; }

    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    void leftButtonClick();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Sent as stuId with the class channel request; it does not choose the rows.
    std::string pkid_;
    // Filled by the constructor alone.
    std::vector<GKDvrObj> list_;
    std::shared_ptr<ui::Label> heading_;
    std::shared_ptr<ui::TableView> tableView_;
    // The check's own callbacks hold it weakly, so this reference is what keeps a running check
    // alive. Dropping it early would end the check without an answer.
    std::shared_ptr<RecorderCheck> check_;
};
