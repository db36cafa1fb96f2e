/*
 * Lays out captioned picture tiles from a fixed table and answers a tap on one with a toast. The
 * table gives the picture, caption and grid place of each tile; viewDidLoad turns these into
 * frames and keeps the tiles in tiles_ in table order, so an index means the same in both.
 */
#include "app/wallet/utility_fees/zod_oze_jiaofei_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_view_custom.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

struct Tile {
    const char* picture;
    const char* caption;
    int row;     // 0, 1
    int column;  // 0, 1, 2
};
// The size is tied to kTileCount, which also sizes tiles_; an extra entry doesn't compile, but a
// missing one would leave null texts.
constexpr Tile kTiles[ZodOze_JiaofeiVC::kTileCount] = {
    {"dian", "电 费", 0, 0}, {"shui", "水 费", 0, 1}, {"ran", "燃气费", 0, 2},
    {"nuan", "暖气费", 1, 0}, {"hua", "话 费", 1, 1},
};
constexpr ui::Float kRowTops[] = {32, 132};

}  // namespace

void ZodOze_JiaofeiVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<ZodOze_JiaofeiVC>();
    std::weak_ptr<ZodOze_JiaofeiVC> weak = self;
    setTitle("缴费");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float w = ui::Screen::main().bounds().width();
    // Columns start a tenth of the width after the previous tile's right edge.
    for (std::size_t i = 0; i < kTileCount; ++i) {
        const Tile& entry = kTiles[i];
        // With a width of 320 the columns start at 32, 128 and 224; the last tile is 64 wide and
        // ends at 288, leaving the same 32 margin on the right.
        const ui::Float x = w / 10 + entry.column * (w / 5 + w / 10);
        auto tile = std::make_shared<UIImageViewCustom>(ui::Rect(x, kRowTops[entry.row], w / 5, w / 4));
        tile->imageView()->setImage(ui::Image::named(entry.picture));
        tile->titleLable()->setText(entry.caption);
        tile->titleLable()->setFont(ui::Font::systemFont(16));
        tile->titleLable()->setTextColor(ui::Color::rgb(69, 69, 69));
        tile->setUserInteractionEnabled(true);
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->tileTapped();
        }));
        view()->addSubview(tile);
        tiles_[i] = tile;
    }
}

void ZodOze_JiaofeiVC::tileTapped() { ui::Toast::show(kNotOfferedText, view()); }
