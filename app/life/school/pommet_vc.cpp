/*
 * Lays out a banner with a row of tiles below it and sends a tap to the member function listed for
 * that tile. kTiles ties title, picture and action together, and viewDidLoad turns its rows into
 * views. The poster actions differ only in the picture they give pushPoster. styleBar sets the
 * navigation bar's images both when the page appears and when it leaves.
 */
#include "app/life/school/pommet_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_view_custom.h"
#include "app/life/school/approval_view_controller.h"
#include "app/life/school/zvq_post_view_controller.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

struct Tile {
    const char* title;
    const char* picture;
    void (PommetVC::*tap)();
};
// viewDidLoad loops over tiles_ and uses the same index here, so the table needs a row for each of
// the four places in tiles_.
constexpr Tile kTiles[] = {
    {"平安校园", "main_camera.png", &PommetVC::action},
    {"平安校车", "main_bus.png", &PommetVC::action2},
    {"网络课堂", "main_class.png", &PommetVC::action3},
    {"成长记录", "main_record.png", &PommetVC::action4},
};

}  // namespace

void PommetVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<PommetVC>();
    std::weak_ptr<PommetVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Float w = ui::Screen::main().bounds().width();
    auto banner = std::make_shared<ui::ImageView>();
    const auto picture = ui::Image::named("main_bgphoto.png");
    banner->setImage(picture);
    // Scales the banner to the screen width in proportion: a 640 by 400 picture on a width of 320
    // becomes 200 high. A missing picture or one of zero width gives height 0 instead of a
    // division by zero.
    const ui::Float bannerHeight =
        picture && picture->size().width > 0 ? w * picture->size().height / picture->size().width : 0;
    banner->setFrame(ui::Rect(0, -44, w, bannerHeight));
    view()->addSubview(banner);
    // Four tiles leave five equal gaps: at width 320 that is (320 - 256) / 5 = 12.8, so the tiles
    // start at 12.8, 89.6, 166.4 and 243.2.
    const ui::Float gap = (w - 4 * kTileWidth) / 5;
    // The row starts 30 below the banner's lower edge, at 186 for a banner 200 high.
    const ui::Float y = -44 + bannerHeight + 30;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const ui::Float x = gap * static_cast<ui::Float>(i + 1) + kTileWidth * static_cast<ui::Float>(i);
        auto tile = std::make_shared<UIImageViewCustom>(ui::Rect(x, y, kTileWidth, kTileHeight));
        tile->titleLable()->setText(kTiles[i].title);
        tile->imageView()->setImage(ui::Image::named(kTiles[i].picture));
        tile->setUserInteractionEnabled(true);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        // The member pointer is copied into the handler and called through the raw pointer, as
        // shared_ptr has no ->* operator.
        tap->addTarget(me, [weak, action = kTiles[i].tap](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) (screen.get()->*action)();
        });
        tile->addGestureRecognizer(tap);
        view()->addSubview(tile);
        tiles_[i] = tile;
    }
}

void PommetVC::styleBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& bar = navigation->navigationBar();
    bar->setBackgroundImage(ui::Image::named("qnmBar.png"), ui::BarMetrics::Default);
    bar->setShadowImage(ui::Image::named("non.png"));
}

void PommetVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Runs after the base class, so these images are the last ones set.
    styleBar();
}

void PommetVC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    styleBar();
}

void PommetVC::action() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ApprovalViewController>(), true);
}

void PommetVC::pushPoster(const char* picture) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto poster = std::make_shared<ZVQ_PostViewController>();
    poster->setImage(ui::Image::named(picture));
    navigation->pushViewController(poster, true);
}

void PommetVC::action2() { pushPoster("zvq_bus_post.png"); }
void PommetVC::action3() { pushPoster("zvq_class_post.png"); }
void PommetVC::action4() { pushPoster("zvq_record_post.png"); }
