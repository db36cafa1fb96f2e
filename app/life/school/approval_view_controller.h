#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "app/life/child_data_model.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/value/value.h"

namespace ui {
class Button;
class ScrollView;
}
class UIImageViewCustom;
class ZVQ_SchoolVC;

// The children page: a strip of the user's children with the state of the
// school's review and an add tile, and under it the page area (the school
// list, in hidden mode the waiting notice, or a tapped child's camera
// page). A long press deletes a child after asking. Main thread only.
class ApprovalViewController : public KQ_BaseViewController, public ui::AlertViewDelegate {
public:
    static constexpr const char* kDeletedNotification = "delelateChild";
    static constexpr const char* kDeleteFailed = "删除失败，请重试";
    static constexpr const char* kWaitingNotice = "正在审核中，请等候！";
    static constexpr int kFirstLoadAction = 1;
    static constexpr int kDeleteAction = 2;
    static constexpr int kRefreshAction = 3;
    static constexpr ui::Color kMarkerColor = ui::Color::rgb(71, 201, 188);

    ApprovalViewController();
    ~ApprovalViewController() override;

    bool isHide() const { return isHide_; }
    void setIsHide(bool hide) { isHide_ = hide; }
    // The hub's children (not read by this page).
    void setChildArr(std::vector<ChildDataModel> children) { childArr_ = std::move(children); }
    // The child records in strip order.
    const std::vector<platform::Value>& data() const { return data_; }
    const std::shared_ptr<ZVQ_SchoolVC>& schoolList() const { return schoolList_; }
    std::shared_ptr<ui::ViewController> currentVC() const { return currentVC_.lock(); }
    const std::shared_ptr<ui::ScrollView>& strip() const { return strip_; }
    const std::shared_ptr<ui::View>& pageArea() const { return pageArea_; }
    const std::shared_ptr<UIImageViewCustom>& addTile() const { return addTile_; }
    const std::vector<std::shared_ptr<UIImageViewCustom>>& tiles() const { return tiles_; }
    const std::shared_ptr<ui::View>& marker() const { return marker_; }
    const std::shared_ptr<ui::Button>& waitingNotice() const { return waitingNotice_; }
    // The tile's width (and its height less 15).
    static ui::Float tileWidth();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestData(int action);
    void addChilds();
    void tranformViewController(const std::shared_ptr<UIImageViewCustom>& tile);
    void longPressDelete(const std::shared_ptr<UIImageViewCustom>& tile);
    void longPressDeleteRequest(const std::string& pkid);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    void buildStrip();
    void finishLoad(int action, const std::optional<std::string>& body);
    void firstLoad(std::vector<platform::Value> records);
    void addRecords(std::vector<platform::Value> records);
    void finishDelete(const std::string& pkid, const std::optional<std::string>& body);
    void removeTile(std::shared_ptr<UIImageViewCustom> tile);
    std::shared_ptr<UIImageViewCustom> makeChildTile(const platform::Value& record, ui::Float x);
    void showInPageArea(const std::shared_ptr<ui::ViewController>& page);
    void setContentWidth();
    ui::Rect tileFrame(ui::Float x) const;

    bool isHide_ = false;
    std::vector<ChildDataModel> childArr_;
    std::vector<platform::Value> data_;
    UserInfo userInfo_;
    std::shared_ptr<ZVQ_SchoolVC> schoolList_;
    std::weak_ptr<ui::ViewController> currentVC_;
    std::shared_ptr<ui::ScrollView> strip_;
    std::shared_ptr<ui::View> pageArea_;
    std::shared_ptr<ui::Button> waitingNotice_;
    std::shared_ptr<UIImageViewCustom> addTile_;
    ui::Float addTileX_ = 10;  // where the add tile stands once its animation ends
    std::vector<std::shared_ptr<UIImageViewCustom>> tiles_;
    std::shared_ptr<ui::View> marker_;
    std::weak_ptr<UIImageViewCustom> pressedTile_;
    std::vector<platform::ObserverId> observers_;
};
