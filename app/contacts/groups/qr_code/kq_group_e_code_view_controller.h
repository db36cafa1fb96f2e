#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/groups/group_model.h"
#include "platform/net/http_client.h"

namespace ui {
class GroupAvatarView;
class ImageView;
class Label;
class View;
}  // namespace ui

// "群二维码": a card with the group's composed picture, its name, the hint
// "扫二维码，加入该群组" and the QR picture the city server keeps for the
// group, fetched in the background (an address off the server's origin, a
// failed fetch or bytes that are no picture leave the panel white). The
// caller sets gModel before the view loads. Main thread only.
class KQ_GroupECodeViewController : public KQ_BaseViewController {
public:
    static constexpr ui::Color kBackgroundColor = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Color kCardColor = ui::Color::rgb(245, 245, 245);
    static constexpr ui::Color kCardBorderColor = ui::Color::rgb(212, 212, 212);
    static constexpr double kQrTimeoutSeconds = 30;

    KQ_GroupECodeViewController();
    ~KQ_GroupECodeViewController() override;

    const GroupModel& gModel() const { return gModel_; }
    // Set before the view loads; a record set later (once the city server
    // answered) shows at once.
    void setGModel(GroupModel model);

    const std::shared_ptr<ui::View>& card() const { return card_; }
    const std::shared_ptr<ui::GroupAvatarView>& membersImageView() const { return membersImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& qrImageView() const { return qrImageView_; }
    // Whether a QR fetch was sent.
    bool fetchedQr() const { return fetchedQr_; }

    void viewDidLoad() override;

private:
    void fillGroupPicture();
    void loadQrPicture();

    GroupModel gModel_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::GroupAvatarView> membersImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> qrImageView_;
    platform::HttpTask qrTask_;
    bool fetchedQr_ = false;
};
