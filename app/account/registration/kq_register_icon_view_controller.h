#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/account/phone/rigster_model.h"
#include "app/common/file_transfer_manager.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/image.h"

class AvatarPicker;
class LoginSequence;
namespace platform {
enum class ImagePickerSource;
}
namespace ui {
class ImageView;
}

// The older registration's avatar step: an optional avatar (album or
// camera, cropped square, uploaded), then "saveuser" with the nickname and
// the avatar's path, and the shared login sequence (messaging login 1.2
// seconds after the reply, then the logged-in frame). Main thread only.
class KQ_RegisterIconViewController : public KQ_BaseViewController,
                                      public FileTransferManagerDelegate {
public:
    static constexpr double kMessagingLoginDelay = 1.2;

    KQ_RegisterIconViewController();
    ~KQ_RegisterIconViewController() override;

    void setRigsterModel(std::shared_ptr<RigsterModel> model) { rigsterModel_ = std::move(model); }
    const std::shared_ptr<RigsterModel>& rigsterModel() const { return rigsterModel_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // "完成".
    void rightBtnClicked();
    void choosePhoto();
    void takePhoto();

    bool isClicked() const;
    const ui::ImagePtr& registUserFace() const { return registUserFace_; }
    const std::shared_ptr<ui::ImageView>& portraitImageView() const { return portraitImageView_; }

    void requestFinished(const platform::Value& key, const std::optional<std::string>& fileAddress) override;
    void requestFailed(const platform::Value& key, const FileTransferError& errorReason) override;

private:
    void presentPicker(platform::ImagePickerSource source);
    void subRegister(std::string avatarPath);
    void handleReply(const std::optional<std::string>& body);

    std::shared_ptr<RigsterModel> rigsterModel_ = std::make_shared<RigsterModel>();
    std::shared_ptr<LoginSequence> sequence_;
    ui::ImagePtr registUserFace_;
    std::shared_ptr<ui::ImageView> portraitImageView_;
    std::shared_ptr<AvatarPicker> avatarPicker_;
};
