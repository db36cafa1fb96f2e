/*
 * Builds the card once in viewDidLoad and fills it from the group record: the name, the member
 * pictures from the local database and the QR picture over HTTP. viewDidLoad and setGModel share
 * fillGroupPicture and loadQrPicture, so a record set early is drawn on loading and one set later
 * redraws the existing views. Only the QR picture arrives afterwards; its task stays in qrTask_ so
 * that a newer record or the destructor can cancel it.
 */
#include "app/contacts/groups/qr_code/kq_group_e_code_view_controller.h"

#include <span>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/lists/member_avatars.h"
#include "platform/ui/font.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

KQ_GroupECodeViewController::KQ_GroupECodeViewController() = default;

KQ_GroupECodeViewController::~KQ_GroupECodeViewController() { qrTask_.cancel(); }

void KQ_GroupECodeViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("群二维码");
    // The handler holds the screen weakly, so a stored button does not keep the screen alive.
    std::weak_ptr<KQ_GroupECodeViewController> weak = sharedAs<KQ_GroupECodeViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(kBackgroundColor);

    const ui::Rect screen = ui::Screen::main().bounds();
    card_ = std::make_shared<ui::View>(ui::Rect(15, 20, screen.width() - 30, screen.height() - 164));
    card_->setBackgroundColor(kCardColor);
    card_->layer().setCornerRadius(5);
    card_->layer().setMasksToBounds(true);
    card_->layer().setBorderWidth(1);
    card_->layer().setBorderColor(kCardBorderColor);
    view()->addSubview(card_);

    membersImageView_ = std::make_shared<ui::GroupAvatarView>(ui::Rect(20, 20, 60, 60));
    card_->addSubview(membersImageView_);
    fillGroupPicture();

    const ui::Float x = membersImageView_->frame().maxX() + 20;
    // On a 320-point-wide screen the card is 290 wide, the picture ends at 80, x is 100 and the
    // labels get 180, leaving a margin of 10.
    const ui::Float width = card_->bounds().width() - x - 10;
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(x, 30, width, 20));
    nameLabel_->setText(gModel_.group_name);
    nameLabel_->setTextColor(ui::Color::rgb(73, 73, 73));
    nameLabel_->setFont(ui::Font::systemFont(16));
    card_->addSubview(nameLabel_);
    auto hint = std::make_shared<ui::Label>(ui::Rect(x, nameLabel_->frame().maxY(), width, 20));
    hint->setText("扫二维码，加入该群组");
    hint->setTextColor(ui::Color::rgb(153, 153, 153));
    hint->setFont(ui::Font::systemFont(14));
    card_->addSubview(hint);

    const ui::Float panelY = membersImageView_->frame().maxY() + 30;
    auto panel = std::make_shared<ui::View>(ui::Rect(0, panelY, card_->bounds().width(), card_->bounds().height() - panelY));
    panel->setBackgroundColor(ui::Color::white());
    card_->addSubview(panel);
    // Centres the 140-point picture in the panel. With a 320 x 568 screen the panel is 290 x 294,
    // which puts it at (75, 77).
    qrImageView_ = std::make_shared<ui::ImageView>(ui::Rect((panel->bounds().width() - 140) / 2,
                                                            (panel->bounds().height() - 140) / 2, 140, 140));
    qrImageView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin);
    panel->addSubview(qrImageView_);
    loadQrPicture();
}

void KQ_GroupECodeViewController::setGModel(GroupModel model) {
    gModel_ = std::move(model);
    // Before loading there are no labels to update; viewDidLoad reads gModel_ itself.
    if (!isViewLoaded() || !card_) return;
    nameLabel_->setText(gModel_.group_name);
    fillGroupPicture();
    // The reply for the previous record must not land on the new one. loadQrPicture may return
    // before it replaces the task, so the cancel has to happen here.
    qrTask_.cancel();
    loadQrPicture();
}

void KQ_GroupECodeViewController::fillGroupPicture() {
    const auto rows = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(gModel_.group_code);
    // A lookup without a result counts as a group with no members.
    fillMemberAvatars(*membersImageView_, rows.value_or(std::vector<SessionModel>{}));
}

void KQ_GroupECodeViewController::loadQrPicture() {
    if (gModel_.group_qr.empty()) return;
    const auto address = CityServer::fileAddressWithSlash(gModel_.group_qr);
    if (!address) return;
    auto request = platform::HttpRequest::get(*address);
    request.timeoutSeconds = kQrTimeoutSeconds;
    fetchedQr_ = true;
    std::weak_ptr<KQ_GroupECodeViewController> weak = sharedAs<KQ_GroupECodeViewController>();
    qrTask_ = platform::HttpClient::shared().send(std::move(request), [weak](platform::HttpResult result) {
        auto screen = weak.lock();
        if (!screen || !result.response || !result.response->isSuccess()) return;
        const auto& body = result.response->body;
        // The span only borrows the body's bytes, so decoding has to happen while the result is
        // alive.
        auto image = ui::Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        if (image) screen->qrImageView_->setImage(image);
    });
}
