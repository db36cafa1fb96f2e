#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
struct ChatModel;

// The opener of a card may answer this; the card itself never calls it.
class KQ_ChatInfoViewControllerDelegate {
public:
    virtual ~KQ_ChatInfoViewControllerDelegate() = default;
    virtual void pushChat(const std::string& /*account*/) {}
};

// The card of one person, by messaging account (the same number is the
// account on the city server): the city server's profile (account number,
// nickname, avatar, signature, address, e-mail) and, by whether the person
// is a friend on the messaging service, "发消息" (with "拨打电话" when the
// profile has a number fit to dial) or "添加到通讯录"; unless opened to add
// the person, a settings button. Main thread only.
class KQ_ChatInfoViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    static constexpr ui::Float kHeaderHeight = 100;
    static constexpr ui::Float kRowHeight = 40;
    static constexpr ui::Float kFooterHeight = 150;

    KQ_ChatInfoViewController();
    ~KQ_ChatInfoViewController() override;

    // --- Set by the opener before the view loads ---
    const std::string& username() const { return username_; }
    void setUsername(std::string username) { username_ = std::move(username); }
    bool fromAdd() const { return fromAdd_; }
    void setFromAdd(bool fromAdd) { fromAdd_ = fromAdd; }
    std::shared_ptr<KQ_ChatInfoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- What the card shows ---
    // The profile from the city server; nothing until it came.
    const std::optional<UserInfo>& userinfo() const { return userinfo_; }
    const std::optional<std::string>& titlename() const { return titlename_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    std::shared_ptr<ui::Label> vhao();
    std::shared_ptr<ui::Label> nickName();
    std::shared_ptr<ui::ImageView> iconImage();
    // The footer's buttons as last built (the call button may be empty).
    const std::shared_ptr<ui::Button>& firstButton() const { return firstButton_; }
    const std::shared_ptr<ui::Button>& phoneButton() const { return phoneButton_; }

    // --- Friend tests on the messaging service's buddy list in memory ---
    static bool didBuddyExist(const std::string& account);
    static bool hasSendBuddyRequest(const std::string& account);

    // --- Actions ---
    void pushChat();
    void addFriend();
    void phoneClick();
    void showInfoSetting();
    void sendFriendApplyAtIndexPath(const std::string& message);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    void getUserInfo();
    void initView();
    void refreshUi();
    void showMessageAlertView();
    std::shared_ptr<ui::View> buildFooter();
    // The person's local contact row; present when its account is not empty.
    std::optional<ChatModel> localRow() const;
    static std::string displayName(const ChatModel& row);

    std::string username_;
    bool fromAdd_ = false;
    std::weak_ptr<KQ_ChatInfoViewControllerDelegate> delegate_;
    std::optional<UserInfo> userinfo_;
    std::optional<std::string> titlename_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::Label> vhao_;
    std::shared_ptr<ui::Label> nickName_;
    std::shared_ptr<ui::ImageView> iconImage_;
    std::shared_ptr<ui::Button> firstButton_;
    std::shared_ptr<ui::Button> phoneButton_;
};
