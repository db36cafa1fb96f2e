#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/shell/area_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class ProgressHUD;
}

// The region chooser: the served regions of the city (section 0) and those
// in preparation (section 1). Choosing a served region stores it as the
// region code ("pos", "posName" in the user defaults) and reports it to the
// web server; the screen goes back once the server accepted it. Leaving with
// the back button resets the region to the whole city. Created with the
// plain initialiser and pushed; main thread only.
//
// Each region post keeps the screen alive until its reply; a reply that
// arrives after the screen left (or is no longer on top) changes nothing
// that shows.
class KQ_CitySelectionViewController : public KQ_BaseViewController,
                                       public Caller,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr int kRegionAction = 13;
    static constexpr ui::Float kRowHeight = 44;
    static constexpr ui::Float kHeaderHeight = 15;
    static constexpr ui::Color kTableBackground = ui::Color::rgb(238, 238, 238);
    static constexpr const char* kCheckImage = "pitch.png";
    // The user-defaults keys of the region code.
    static constexpr std::string_view kCodeKey = "pos";
    static constexpr std::string_view kNameKey = "posName";
    static constexpr std::string_view kWebServerSetting = "webServerBase";
    static constexpr std::string_view kRegionInfoPath = "/web/region/info";

    KQ_CitySelectionViewController();
    ~KQ_CitySelectionViewController() override;

    // --- The region post (also made by the home page) ---
    // The web server's base address followed by "/web/region/info".
    static std::string regionInfoURL();
    // "userAccount=<account>&Region=<code>", each value form-escaped once.
    static std::string regionInfoBody(const std::string& userAccount, const std::string& code);
    // Stores the region as "pos" and "posName" (not synchronised).
    static void storeRegion(const areaModel& region);

    // --- Page state ---
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::vector<areaModel>& distributionArray() const { return distributionArray_; }
    const std::vector<areaModel>& developerArray() const { return developerArray_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initView();
    // The back button: the whole city is stored and posted, and the screen
    // goes back without waiting for the reply.
    void didTapNaviBack();

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The region post's reply.
    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    void postRegion(const areaModel& region);
    void showActivityToast();
    void hideActivityToast();
    // On screen and on top of its navigation stack.
    bool isShownOnTop() const;

    std::shared_ptr<ui::TableView> tableview_;
    std::vector<areaModel> distributionArray_;
    std::vector<areaModel> developerArray_;
    std::shared_ptr<ui::ProgressHUD> activityToast_;
};
