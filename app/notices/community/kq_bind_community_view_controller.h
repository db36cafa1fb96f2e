#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/community/kq_select_community_info_view_controller.h"
#include "app/notices/community_model.h"
#include "platform/ui/table_view.h"

class SmsCountdown;
namespace platform {
struct Notification;
}
namespace ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace ui

// "选择房间": binds a house of a community to the signed-in user. The user
// picks building, unit and room on the floating picker, asks for an
// application code to be sent to the owner's phone ("申请开通", then a
// 60-second countdown), types the code the owner passes on and submits.
//
// The screen works on its own copy of the record it is given, so choices
// that lead nowhere leave the opener's row as it was; a successful binding
// writes the chosen building, unit, room, owner phone and house into the
// opener's record, where its row keeps them. The owner's
// phone is used only for its emptiness and its last four characters, and
// never logged. A pop that follows a reply (or its one-second delay) acts
// only while this screen is on top; the countdown stops when the screen
// leaves. Main thread only.
class KQ_BindCommunityViewController : public KQ_BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public KQ_SelectCommunityInfoViewControllerDelegate {
public:
    static constexpr int kBuildingTag = 1;
    static constexpr int kUnitTag = 2;
    static constexpr int kRoomTag = 3;
    static constexpr int kCountdownSeconds = 60;
    static constexpr ui::Color kButtonColor = ui::Color::rgb(71, 202, 187);
    static constexpr const char* kHint = "申请码将发送至业主的手机号";
    static constexpr const char* kSendAgain = "发送申请码";
    static constexpr const char* kWrongHouse = "请选择正确的房屋信息";
    static constexpr const char* kNoOwnerPhone = "请去物业处完善相关信息。";
    static constexpr const char* kNoCode = "请输入申请码";
    static constexpr const char* kConnectionError = "服务器连接错误";

    KQ_BindCommunityViewController();
    ~KQ_BindCommunityViewController() override;

    // A copy of the record is kept: the picker's choices go into the copy,
    // and reach the given record when the binding succeeds.
    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(const std::shared_ptr<CommunityModel>& model);
    // Seconds left of the countdown (0 before the first).
    int count() const;

    // The views, for tests and the console.
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::TextField>& boxField(int tag) const;
    const std::shared_ptr<ui::View>& boxControl(int tag) const;
    const std::shared_ptr<ui::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // A box tapped (1 building, 2 unit, 3 room): the picker in a floating
    // panel, once the record holds what the list needs.
    void showSelect(int tag);
    // "申请开通".
    void refreshCode();
    // One countdown second.
    void refreshTitle(int secondsLeft);
    void resendCode();
    // "提交".
    void bindHouse();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide();

    void didCommunity(const std::shared_ptr<CommunityModel>& model, int tag) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void buildViews();
    std::shared_ptr<ui::View> makeSelectorBox(int tag, const char* placeholder, ui::Float y);
    void stopCountdown();
    void popIfOnTop();
    void writeChoiceBack();
    ui::Rect tableFrame(ui::Float keyboard) const;

    std::shared_ptr<CommunityModel> cmodel_;
    std::shared_ptr<CommunityModel> source_;  // the opener's record
    std::unique_ptr<SmsCountdown> countdown_;
    bool keyboardIsShowing_ = false;
    int keyboardHeight_ = 0;
    bool observingKeyboard_ = false;

    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::TableViewCell> houseCell_;
    std::shared_ptr<ui::TableViewCell> codeCell_;
    std::shared_ptr<ui::View> footer_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> buildingView_, unitView_, roomView_, vcodeView_;
    std::shared_ptr<ui::TextField> fields_[3];
    std::shared_ptr<ui::View> controls_[3];
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::Button> codeButton_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ui::Label> hintLabel_;
};
