#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The signed-in user's own QR code: a card with the avatar and the name
// above a white panel showing the QR picture that the city server made for
// the account. Both pictures are downloaded once, when the view loads, on
// the global queue; a failed download or data that is no picture leaves
// its view empty.
class KQ_ECodeViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kTitle = "二维码";
    static constexpr const char* kDefaultAvatar = "icon_default.png";
    static constexpr ui::Color kPageColor = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Color kCardColor = ui::Color::rgb(245, 245, 245);
    static constexpr ui::Color kCardBorderColor = ui::Color::rgb(212, 212, 212);
    static constexpr ui::Color kNameColor = ui::Color::rgb(73, 73, 73);
    static constexpr ui::Float kQRSide = 140;
    // Each picture download gives up after this long.
    static constexpr double kDownloadTimeout = 30;

    KQ_ECodeViewController();
    ~KQ_ECodeViewController() override;

    // The city server's base joined with the avatar path as it is ("%@%@")
    // and with the QR path after a slash ("%@/%@").
    static std::string avatarAddress(const std::string& cityBase, const std::string& extend3);
    static std::string qrAddress(const std::string& cityBase, const std::string& userqr);

    void viewDidLoad() override;
    void initView();

    const std::shared_ptr<ui::View>& cardView() const { return card_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<ui::View>& qrPanel() const { return panel_; }
    const std::shared_ptr<ui::ImageView>& qrImageView() const { return qr_; }

private:
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::ImageView> qr_;
};
