/*
 * Fills the screen below the title with one fixed picture and wires the back button. The back
 * handler holds the screen weakly, so storing it doesn't keep the screen alive, and a late call
 * does nothing.
 */
#include "app/wallet/utility_fees/kq_jf_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

void KQ_JFViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_JFViewController>();
    std::weak_ptr<KQ_JFViewController> weak = self;
    setTitle("缴费");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Size screen = ui::Screen::main().bounds().size;
    picture_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, screen.width, screen.height - 64));
    picture_->setImage(ui::Image::named(kPicture));
    view()->addSubview(picture_);
}
