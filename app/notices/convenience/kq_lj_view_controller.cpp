/*
 * Builds a static screen: a title, a back button and one picture below the bar, with no request
 * and no state beyond the image view.
 */
#include "app/notices/convenience/kq_lj_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

void KQ_LJViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_LJViewController>();
    // The back handler holds the screen weakly, so it does not keep it alive.
    std::weak_ptr<KQ_LJViewController> weak = self;
    setTitle("我的邻居");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    imageView_->setImage(ui::Image::named(kPicture));
    view()->addSubview(imageView_);
}
