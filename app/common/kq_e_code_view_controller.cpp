/*
 * Builds the screen that shows the signed-in user's avatar, name and QR picture on a bordered
 * card. The whole layout is computed once, in initView(), from the screen's bounds and the stored
 * user data, each frame resting on the one before it. Both pictures are fetched in the background
 * by loadPicture() and appear later, so the page is usable before they arrive. A failed download
 * is only logged and leaves the image view as it was.
 */
#include "app/common/kq_e_code_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

namespace {

// The key of the setting whose value is the front part of both picture addresses.
constexpr const char* kCityServerSetting = "cityServerBase";

// Downloads `url` on the global queue and shows the picture in `target` on
// the main queue. The view is held weakly: a page closed meanwhile gets
// nothing.
void loadPicture(const std::string& url, const std::weak_ptr<ui::ImageView>& target) {
    // The address and the weak pointer are captured by copy, since the caller's arguments are gone
    // by the time the task runs. sendSync() blocks until the answer or the timeout, so it must
    // stay off the main thread.
    platform::DispatchQueue::global()->async([url, target] {
        platform::HttpRequest request = platform::HttpRequest::get(url);
        request.timeoutSeconds = KQ_ECodeViewController::kDownloadTimeout;
        platform::HttpResult result = platform::HttpClient::sendSync(std::move(request));
        if (!result.response || result.response->status < 200 || result.response->status >= 300) {
            platform::logWarning("KQ_ECodeViewController: picture download failed");
            return;
        }
        const std::string& body = result.response->body;
        ui::ImagePtr image = ui::Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        if (!image) {
            platform::logWarning("KQ_ECodeViewController: the downloaded data is no picture");
            return;
        }
        // The weak pointer is locked only inside the main-loop task. Locking it on the worker
        // could leave that thread with the last reference and destroy the view there.
        platform::RunLoop::main().post([target, image] {
            if (auto view = target.lock()) view->setImage(image);
        });
    });
}

}  // namespace

KQ_ECodeViewController::KQ_ECodeViewController() = default;
KQ_ECodeViewController::~KQ_ECodeViewController() = default;

std::string KQ_ECodeViewController::avatarAddress(const std::string& cityBase, const std::string& extend3) {
    // Nothing is put between the parts, unlike in qrAddress(): "b" and "/a.png" give "b/a.png"
    // here, while "b" and "q.png" give "b/q.png" there.
    return cityBase + extend3;
}

std::string KQ_ECodeViewController::qrAddress(const std::string& cityBase, const std::string& userqr) {
    return cityBase + "/" + userqr;
}

void KQ_ECodeViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_ECodeViewController::initView() {
    auto self = this->self();
    const std::shared_ptr<ui::View> root = view();

    setTitle(std::string(kTitle));
    // The button's action belongs to this screen's own navigation item, so a strong reference in
    // it would keep the screen alive for good.
    std::weak_ptr<ui::ViewController> weak = self;
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto s = std::dynamic_pointer_cast<KQ_BaseViewController>(weak.lock())) s->back();
    });

    root->setBackgroundColor(kPageColor);

    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.size.width, H = screen.size.height;
    // Leaves 15 at each side and 20 above. On a 375 × 667 screen the card is 345 × 503, the size
    // used in the examples below.
    card_ = std::make_shared<ui::View>(ui::Rect(15, 20, W - 30, H - 164));
    card_->setBackgroundColor(kCardColor);
    card_->layer().setCornerRadius(5);
    card_->setClipsToBounds(true);
    card_->layer().setBorderWidth(1);
    card_->layer().setBorderColor(kCardBorderColor);
    const ui::Float cardW = card_->frame().size.width, cardH = card_->frame().size.height;

    const UserInfo user = UserUtils::userInfo();
    const std::string base = platform::Settings::shared().string(kCityServerSetting);

    avatar_ = std::make_shared<ui::ImageView>(ui::Rect(20, 20, 60, 60));
    avatar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin);
    // Half of the side of 60, which makes the picture a circle; the clipping on the next line is
    // what cuts the corners off.
    avatar_->layer().setCornerRadius(30);
    avatar_->setClipsToBounds(true);
    const std::string extend3 = user.extend3.value_or("");
    // The default picture is only for a user without an extend3 value; otherwise the view has no
    // picture until the download arrives.
    if (!extend3.empty())
        loadPicture(avatarAddress(base, extend3), avatar_);
    else
        avatar_->setImage(ui::Image::named(kDefaultAvatar));
    card_->addSubview(avatar_);

    // The avatar ends at 80, so the name starts at 100 and is 345 - 100 - 10 = 235 wide, which
    // keeps 10 free at the card's right edge.
    const ui::Float nameX = avatar_->frame().maxX() + 20;
    name_ = std::make_shared<ui::Label>(ui::Rect(nameX, 30, cardW - nameX - 10, 20));
    name_->setText(user.username.value_or(""));
    name_->setTextColor(kNameColor);
    name_->setFont(ui::Font::systemFont(16));
    card_->addSubview(name_);

    // The panel starts at 80 + 30 = 110 and takes the remaining 393 down to the card's bottom
    // edge. It is square-cornered itself; the card's clipping rounds its lower corners.
    const ui::Float panelY = avatar_->frame().maxY() + 30;
    panel_ = std::make_shared<ui::View>(ui::Rect(0, panelY, cardW, cardH - panelY));
    panel_->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    const ui::Float panelW = panel_->frame().size.width, panelH = panel_->frame().size.height;

    // Centred in the panel's own coordinates, not the card's, because the view becomes the panel's
    // subview.
    qr_ = std::make_shared<ui::ImageView>(ui::Rect((panelW - kQRSide) / 2, (panelH - kQRSide) / 2, kQRSide, kQRSide));
    qr_->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin);
    const std::string userqr = user.userqr.value_or("");
    // Without a userqr value no request is made and the panel stays plain white.
    if (!userqr.empty()) loadPicture(qrAddress(base, userqr), qr_);

    // The views are joined from the inside out. The downloads are already under way, but they set
    // their pictures through the main loop, so none can arrive before this method has returned.
    panel_->addSubview(qr_);
    card_->addSubview(panel_);
    root->addSubview(card_);
}
