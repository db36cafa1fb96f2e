#pragma once

#include <memory>
#include <string>

#include "app/common/file_transfer_manager.h"
#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/table_view.h"

class AvatarPicker;
namespace platform {
enum class ImagePickerSource;
}
namespace ui {
class ImageView;
}

// The signed-in user's profile: avatar, nickname, account number,
// signature, legal name, identity number (masked), sex, phone, e-mail,
// address and the applicant data of the hall. The editable rows open their
// editors; the avatar row picks or takes a picture, crops it square, uploads
// it and stores its path with "updateuserinfo". Main thread only.
class KQ_UserInfoViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::ActionSheetDelegate,
                                  public FileTransferManagerDelegate {
public:
    // Value label tags.
    static constexpr int kNicknameTag = 2001;
    static constexpr int kAccountTag = 2002;
    static constexpr int kSignatureTag = 2003;
    static constexpr int kTrueNameTag = 2004;
    static constexpr int kSexTag = 2005;
    static constexpr int kPhoneTag = 2006;
    static constexpr int kEmailTag = 2007;
    static constexpr int kAddressTag = 2008;
    static constexpr int kIdCardTag = 2009;
    static constexpr int kTitleTag = 20100;

    ~KQ_UserInfoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The avatar change: the sheet of "拍照" and "从相册中选取".
    void editPortrait();

    const UserInfo& userInfo() const { return userInfo_; }
    const std::shared_ptr<ui::ImageView>& portraitImageView() const { return portraitImageView_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- The avatar road ---
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void requestFinished(const platform::Value& key, const std::optional<std::string>& fileAddress) override;
    void requestFailed(const platform::Value& key, const FileTransferError& errorReason) override;

private:
    void loadPortrait();
    void uploadIcon(const std::string& path);
    void presentPicker(platform::ImagePickerSource source);
    std::string valueFor(int tag) const;

    UserInfo userInfo_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::ImageView> portraitImageView_;
    std::shared_ptr<AvatarPicker> avatarPicker_;
};
