/*
 * Finishes a registration with an optional avatar. The right button registers at once when no
 * picture was chosen; otherwise it uploads the picture first and registers from the upload's
 * callback with the returned address. Both paths meet in subRegister, which opens an attempt on
 * the login sequence, locks the screen and posts the record. handleReply unlocks the screen and
 * either ends the attempt or passes the reply to the sequence, whose didSignIn hook leaves for the
 * main page.
 */
#include "app/account/registration/kq_register_icon_view_controller.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/login_sequence.h"
#include "app/account/profile/avatar_picker.h"
#include "app/account/profile/profile_values.h"
#include "app/account/registration/registration_record.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/sl_custom_button.h"
#include "app/shell/ui_manager.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"

KQ_RegisterIconViewController::KQ_RegisterIconViewController() = default;
// Takes this screen off the transfer manager by raw pointer, because a shared pointer to the
// object can no longer be obtained once its destruction has begun.
KQ_RegisterIconViewController::~KQ_RegisterIconViewController() { FileTransferManager::removeDelegate(this); }

// False until viewDidLoad has created the sequence.
bool KQ_RegisterIconViewController::isClicked() const { return sequence_ && sequence_->isClicked(); }

void KQ_RegisterIconViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<KQ_RegisterIconViewController>();
    std::weak_ptr<KQ_RegisterIconViewController> weak = me;

    LoginSequence::Options options;
    options.owner = "older registration";
    options.messagingDelay = kMessagingLoginDelay;
    options.successToast = false;
    options.downloadRemarks = false;
    LoginSequence::Hooks hooks;
    hooks.didSignIn = [weak] {
        // The locked pointer keeps the screen alive to the end of the hook, even though the pop
        // below may drop the navigation controller's reference to it.
        auto self = weak.lock();
        if (!self) return;
        self->view()->setUserInteractionEnabled(true);
        self->clickHideKeyborad();
        if (auto navigation = self->navigationController()) navigation->popViewController(true);
        UIManager::sharedInstance()->showMainPage(true);
    };
    sequence_ = LoginSequence::create(std::move(options), std::move(hooks));
    sequence_->startListening();

    view()->setBackgroundColor(ui::Color::white());
    setTitle("注册");
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->rightBtnClicked();
    }, "完成");

    const ui::Float width = view()->bounds().width();
    // Centred by its width: on a view 320 wide, x is (320 - 100) / 2 = 110. The corner radius of
    // 50 is half the side, which makes a circle, and clipping cuts the picture to it.
    portraitImageView_ = std::make_shared<ui::ImageView>(ui::Rect((width - 100) / 2, 40, 100, 100));
    portraitImageView_->layer().setCornerRadius(50);
    portraitImageView_->setClipsToBounds(true);
    portraitImageView_->layer().setBorderWidth(1);
    portraitImageView_->layer().setBorderColor(ui::Color::rgb(194, 194, 194));
    // The image comes through a callback, so the view is created first and the screen is held
    // weakly in case it has closed by then.
    loadAvatar("", [weak](ui::ImagePtr image) {
        if (auto self = weak.lock()) self->portraitImageView_->setImage(std::move(image));
    });
    view()->addSubview(portraitImageView_);

    auto name = std::make_shared<ui::Label>(ui::Rect(0, portraitImageView_->frame().maxY() + 20, width, 30));
    // Read once here, so the record must be set before the view loads; a later setRigsterModel
    // does not change the label.
    name->setText(rigsterModel_->nickname);
    name->setFont(ui::Font::systemFont(16));
    name->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(name);
    auto hint = std::make_shared<ui::Label>(ui::Rect(0, name->frame().maxY() + 20, width, 20));
    hint->setText("为自己添加一个头像,让大家更容易认出你吧");
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextColor(ui::Color::rgb(73, 73, 73));
    hint->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(hint);

    // Two buttons share the width with margins and a gap of 20: on a screen 320 wide each is 130,
    // placed at x 20 and 170, and the second ends at 300.
    const ui::Float buttonWidth = (ui::Screen::main().bounds().width() - 60) / 2;
    const ui::Float y = hint->frame().maxY() + 50;
    auto makeButton = [&](const char* title, const char* image, ui::Float x, void (KQ_RegisterIconViewController::*action)()) {
        auto button = SLCustomButton::buttonWithDefultColor(ui::Color::rgb(71, 202, 189), ui::Color::rgb(16, 179, 158));
        button->setFrame(ui::Rect(x, y, buttonWidth, 44));
        button->setTitle(title, ui::ControlState::Normal);
        button->setImage(ui::Image::named(image), ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::boldSystemFont(18));
        button->layer().setCornerRadius(5);
        // The action is a member pointer copied into the handler, which outlives this function.
        // The outer lambda may capture by reference because it is used here alone.
        button->addTarget(me, [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        }, ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
    };
    makeButton("从相册选择", "icon_photo.png", 20, &KQ_RegisterIconViewController::choosePhoto);
    makeButton("拍摄", "icon_graph.png", 20 + buttonWidth + 20, &KQ_RegisterIconViewController::takePhoto);
}

void KQ_RegisterIconViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void KQ_RegisterIconViewController::choosePhoto() { presentPicker(platform::ImagePickerSource::PhotoLibrary); }
void KQ_RegisterIconViewController::takePhoto() { presentPicker(platform::ImagePickerSource::Camera); }

void KQ_RegisterIconViewController::presentPicker(platform::ImagePickerSource source) {
    // Built on first use and kept for later picks, so album and camera share the same hooks.
    if (!avatarPicker_) {
        std::weak_ptr<KQ_RegisterIconViewController> weak = sharedAs<KQ_RegisterIconViewController>();
        AvatarPicker::Hooks hooks;
        // The crop result changes the preview alone; what gets uploaded is the image delivered by
        // the chosen hook below.
        hooks.cropped = [weak](const ui::ImagePtr& image) {
            if (auto self = weak.lock()) self->portraitImageView_->setImage(image);
        };
        hooks.chosen = [weak](const ui::ImagePtr& image) {
            if (auto self = weak.lock()) self->registUserFace_ = image;
        };
        avatarPicker_ = AvatarPicker::create(sharedAs<KQ_RegisterIconViewController>(), std::move(hooks));
    }
    avatarPicker_->present(source);
}

void KQ_RegisterIconViewController::rightBtnClicked() {
    // Without a chosen picture there is nothing to wait for, so registration starts now with an
    // empty avatar path.
    if (!registUserFace_) {
        subRegister("");
        return;
    }
    // Registration waits for this upload and continues in requestFinished. The JPEG quality of 0.1
    // trades detail for a small upload.
    FileTransferManager::fileUpload(registUserFace_->jpegData(0.1),
                                    std::static_pointer_cast<FileTransferManagerDelegate>(
                                        sharedAs<KQ_RegisterIconViewController>()),
                                    platform::Value());
}

// The key is ignored because the avatar is the one upload this screen starts. The returned address
// becomes the avatar path in the registration.
void KQ_RegisterIconViewController::requestFinished(const platform::Value&, const std::optional<std::string>& fileAddress) {
    if (fileAddress && !fileAddress->empty()) subRegister(*fileAddress);
}

void KQ_RegisterIconViewController::requestFailed(const platform::Value&, const FileTransferError&) {}

void KQ_RegisterIconViewController::subRegister(std::string avatarPath) {
    // A refused begin() leaves before anything is shown, locked or sent. After an accepted one,
    // handleReply has to close the attempt with end() or pass it on to run().
    if (!sequence_->begin()) return;
    const CityAccount::Registration registration = registrationFrom(*rigsterModel_, std::move(avatarPath));
    ui::ProgressHUD::show(std::string("正在注册..."));
    // Stays locked until handleReply, so neither the pictures nor the buttons in the view can be
    // used while the request is out.
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<KQ_RegisterIconViewController> weak = sharedAs<KQ_RegisterIconViewController>();
    CityServer::post(CityAccount::saveuserWithNickname(rigsterModel_->nickname, registration),
                     [weak](std::optional<std::string> body) {
                         if (auto self = weak.lock()) self->handleReply(body);
                     });
}

void KQ_RegisterIconViewController::handleReply(const std::optional<std::string>& body) {
    // Comes before the branches so that no outcome can leave the view locked.
    view()->setUserInteractionEnabled(true);
    // No body means there is no reply to parse; ending the attempt lets the user try again.
    if (!body) {
        ui::ProgressHUD::showError("服务器连接错误");
        sequence_->end();
        return;
    }
    const CityServerReply reply = CityServerReply::parse(*body);
    switch (reply.outcome(CityAccount::kSaveuser.test)) {
        case CityOutcome::Failure: {
            // The server's own text wins, and the fixed text stands in when it sent none.
            const std::string message = reply.message();
            ui::ProgressHUD::showError(message.empty() ? "注册失败" : message);
            sequence_->end();
            return;
        }
        case CityOutcome::Ignored:
            // Neither accepted nor refused: nothing is shown, but the screen
            // must not stay locked with a registration that never ends.
            ui::ProgressHUD::dismiss();
            sequence_->end();
            return;
        case CityOutcome::Success:
            // There is no end() here: the attempt stays open while the sequence carries on with
            // the login, and didSignIn leaves the screen.
            sequence_->run(reply, LoginSequence::kModelKeys, std::nullopt);
            return;
    }
}
