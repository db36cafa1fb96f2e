/*
 * Fills the screen with one picture and goes back on a tap. The navigation bar is hidden when the
 * page appears and shown again when it disappears, so the two overrides must stay a pair. setImage
 * must come before viewDidLoad, which hands the picture to the view once.
 */
#include "app/life/school/zvq_post_view_controller.h"

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

void ZVQ_PostViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    poster_ = std::make_shared<ui::ImageView>(ui::Screen::main().bounds());
    poster_->setImage(image_);
    // The recognizer sits on the picture itself, which must therefore accept touches.
    poster_->setUserInteractionEnabled(true);
    auto me = sharedAs<ZVQ_PostViewController>();
    std::weak_ptr<ZVQ_PostViewController> weak = me;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(me, [weak](ui::GestureRecognizer&) {
        auto page = weak.lock();
        if (!page) return;
        if (auto navigation = page->navigationController()) navigation->popViewController(true);
    });
    poster_->addGestureRecognizer(tap);
    view()->addSubview(poster_);
}

void ZVQ_PostViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void ZVQ_PostViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The bar belongs to the shared navigation controller, so the next screen would otherwise lack
    // it.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}
