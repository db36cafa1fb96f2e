#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "app/life/school/school_replies.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
}
class RecorderCheck;

// An approved child's camera page (inside the children page's page area):
// the class's camera channels from the school server; a tap checks the
// channel's recorder and opens its live picture. A child not yet approved
// gets the waiting notice and no request.
class VideoViewController : public KQ_BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static constexpr const char* kWaitingNotice = "正在审核中，请等候！";
    static constexpr const char* kLoadingNote = "正在加载";
    static constexpr const char* kRowPicture = "zvq_video";
    static constexpr int kChannelsAction = 0;
    static constexpr ui::Float kRowHeight = 80;

    VideoViewController();
    ~VideoViewController() override;

    const std::string& pikd() const { return pikd_; }
    void setPikd(std::string pkid) { pikd_ = std::move(pkid); }
    const std::string& approState() const { return approState_; }
    void setApproState(std::string state) { approState_ = std::move(state); }
    bool isDefaule() const { return isDefaule_; }
    void setIsDefaule(bool value) { isDefaule_ = value; }

    const std::vector<ChannelRecord>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& waitingButton() const { return waitingButton_; }
    // The latest tap's recorder check.
    const std::shared_ptr<RecorderCheck>& check() const { return check_; }

    void viewDidLoad() override;
    // The base's bar styling and page logging stay off for this page.
    void viewWillAppear(bool animated) override;

    void initTabView();
    void requestData();
    void transionView();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void finishLoadData(int action, const std::optional<std::string>& body);

    std::string pikd_;
    std::string approState_;
    bool isDefaule_ = false;
    UserInfo userInfo_;
    std::vector<ChannelRecord> data_;
    std::string dvr_name_, dvrid_, equip_ip_, server_port_, channelid_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> waitingButton_;
    std::shared_ptr<RecorderCheck> check_;
};
