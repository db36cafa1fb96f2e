/*
 * Shows a three-column menu of icon buttons that fly in from below and leave upwards.
 * makeBloomMenu reads the entries from a bundled property list and adds one button per entry; a
 * show call then puts the menu on the topmost presented screen. Tapping a button runs its item's
 * block, while a tap on free space dismisses the menu. Position and delay both follow from a
 * button's index in the shared button list, so that list's order decides layout and animation
 * alike. The menu must be owned by a shared_ptr, since adding, showing and dismissing call
 * shared_from_this.
 */
#include "app/shell/home/kq_bloom_menu.h"

#include <cmath>

#include "platform/bundle/bundle.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/property_list.h"

namespace {

constexpr ui::Float kCellWidth = 60;
constexpr ui::Float kCellHeight = 90;
constexpr ui::Color kTitleColor = ui::Color::rgb(51, 51, 51);

ui::Rect screenBounds() { return ui::Screen::main().bounds(); }

}  // namespace

KQ_BloomMenuItemButton::KQ_BloomMenuItemButton(std::shared_ptr<KQ_BloomMenuItem> item) : item_(std::move(item)) {
    iconView_ = std::make_shared<ui::ImageView>(item_->iconImage);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setFont(ui::Font::systemFont(14));
    titleLabel_->setTextColor(kTitleColor);
    titleLabel_->setText(item_->title);
    // The label and the icon take no touches, so a tap on either lands on the button itself.
    titleLabel_->setUserInteractionEnabled(false);
    iconView_->setUserInteractionEnabled(false);
    addSubview(iconView_);
    addSubview(titleLabel_);
    setAccessibilityLabel(item_->title);
}

// Icon and title sit at fixed places whatever size is passed: 60 for the icon plus 30 for the
// title fill the 90-high cell.
void KQ_BloomMenuItemButton::setFrame(const ui::Rect& frame) {
    ui::Control::setFrame(frame);
    iconView_->setFrame({0, 0, 60, 60});
    titleLabel_->setFrame({0, 60, 60, 30});
}

KQ_BloomMenu::KQ_BloomMenu(const ui::Rect& frame) {
    setFrame(frame);
    backgroundImgView_ = std::make_shared<ui::ImageView>(bounds());
    backgroundImgView_->setBackgroundColor(ui::Color::clear());
    backgroundImgView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    addSubview(backgroundImgView_);
    const ui::Rect screen = screenBounds();
    backScrollView_ = std::make_shared<ui::ScrollView>();
    backScrollView_->setFrame({0, 0, screen.width(), screen.height() - 108});
    backScrollView_->setShowsHorizontalScrollIndicator(false);
    backScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(backScrollView_);
    items_.reserve(6);
}

void KQ_BloomMenu::addTapGestureRecognizer() {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Only taps on the free area dismiss; an item's own tap is its button's.
    tap->addAction([this](ui::GestureRecognizer& recognizer) {
        // Button frames are in the scroll view's coordinates, so the tap is located there too;
        // this keeps the test right when the list is scrolled.
        for (auto& button : items_)
            if (button->frame().contains(recognizer.locationInView(backScrollView_.get()))) return;
        dismiss();
    });
    addGestureRecognizer(tap);
}

void KQ_BloomMenu::addMenuItemWithBloomMenuItem(std::shared_ptr<KQ_BloomMenuItem> item) {
    auto button = std::make_shared<KQ_BloomMenuItemButton>(std::move(item));
    auto self = std::static_pointer_cast<KQ_BloomMenu>(shared_from_this());
    button->addTarget(self, [this](ui::Control& sender) {
        auto& tapped = static_cast<KQ_BloomMenuItemButton&>(sender);
        auto item = tapped.bloomMenuItem();
        // The tap does not close the menu; the block gets the menu and decides whether to dismiss
        // it.
        if (item && item->bloomMenuViewSelectedBlock) item->bloomMenuViewSelectedBlock(*this, *item);
    }, ui::ControlEvents::TouchUpInside);
    // The size before the push is the new button's index, so the frame must be worked out before
    // the button is added to the list.
    button->setFrame(frameForButtonAtIndex(static_cast<long long>(items_.size())));
    backScrollView_->addSubview(button);
    items_.push_back(button);
}

// Follows the chain of presented controllers to its end, because a view added to a covered screen
// would not be seen. Any menu marked with kReplacedTag is taken off that view first, so a new one
// replaces it.
std::shared_ptr<ui::View> KQ_BloomMenu::hostView(const std::shared_ptr<ui::ViewController>& screen) {
    auto host = screen;
    while (host && host->presentedViewController()) host = host->presentedViewController();
    if (!host) return nullptr;
    auto view = host->view();
    // Iterates over a copy, since removing a view changes the list of subviews.
    for (auto& sub : std::vector(view->subviews()))
        if (sub->tag() == kReplacedTag) sub->removeFromSuperview();
    return view;
}

void KQ_BloomMenu::show(const std::shared_ptr<ui::ViewController>& screen) {
    auto host = hostView(screen);
    if (!host) return;
    setFrame(host->bounds());
    host->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    for (const std::shared_ptr<ui::View>& moved : {std::static_pointer_cast<ui::View>(backgroundImgView_),
                                                   std::static_pointer_cast<ui::View>(backScrollView_)}) {
        ui::Rect f = moved->frame();
        // Moving down by 50 and shrinking by 50 leaves the bottom edge where it was.
        f.origin.y += 50;
        f.size.height -= 50;
        moved->setFrame(f);
    }
    riseAnimation();
}

// Only the height of `frame` is used, as the strip to leave free at the top: with 64 on a 667-high
// host the menu starts at 64 and is 603 high. This form does not start the rise animation.
void KQ_BloomMenu::show(const std::shared_ptr<ui::ViewController>& screen, const ui::Rect& frame) {
    auto host = hostView(screen);
    if (!host) return;
    const ui::Float top = frame.height();
    setFrame({0, top, host->bounds().width(), host->bounds().height() - top});
    host->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
}

ui::Rect KQ_BloomMenu::frameForButtonAtIndex(long long index) const {
    const long long column = index % 3, row = index / 3;
    const ui::Float W = bounds().width();
    // Three 60-wide cells with margins of 30 share out the remaining width. At width 375 the step
    // is 67.5 + 60 = 127.5, so the columns start at 30, 157.5 and 285, and the last ends at 345.
    const ui::Float x = static_cast<ui::Float>(column) * ((W - 60 - 180) / 2 + 60) + 30;
    // Both row steps exceed the 90-high cell, so rows do not overlap; screens lower than 568 use
    // the tighter one.
    const ui::Float y = static_cast<ui::Float>(row) * (screenBounds().height() < 568 ? 95 : 120);
    return {x, y, kCellWidth, kCellHeight};
}

void KQ_BloomMenu::layoutSubviews() {
    // Frames depend on the current width, so every layout pass places the buttons again.
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->setFrame(frameForButtonAtIndex(static_cast<long long>(i)));
}

// Within a row the middle button starts first, then the left, then the right, and each row begins
// three staggers after the one above. Index 3 (row 1, left) waits 3 + 1 = 4 staggers, index 4
// waits 3.
double KQ_BloomMenu::delayForIndex(long long index) {
    const long long row = index / 3, column = index % 3;
    const double columnDelay[] = {kStagger, 0, 2 * kStagger};
    return 3 * static_cast<double>(row) * kStagger + columnDelay[column];
}

void KQ_BloomMenu::animateItems(bool rise) {
    const long long count = static_cast<long long>(items_.size());
    // Rounds up, so 7 items make 3 rows.
    const long long rows = (count + 2) / 3;
    for (long long i = 0; i < count; ++i) {
        auto& button = items_[static_cast<size_t>(i)];
        const long long row = i / 3;
        const ui::Rect cell = frameForButtonAtIndex(i);
        // Layer positions are centres, hence half of the 60 by 90 cell is added.
        const ui::Point home{cell.minX() + 30, cell.minY() + 45};
        ui::LayerAnimation animation;
        animation.keyPath = "position";
        animation.duration = bloomMenuViewShowItemAnimationTime;
        animation.beginDelay = delayForIndex(i);
        std::weak_ptr<ui::View> weak = button;
        if (rise) {
            button->bloomMenuItem()->index = i;
            // Hidden until its own delay has passed; didStart makes it visible again.
            button->setAlpha(0);
            // Upper rows travel further: with two rows, the first starts 800 below its place and
            // the second 600.
            animation.fromValue = ui::Point{home.x, cell.minY() + static_cast<ui::Float>(rows - row) * 200 + 400 + 45};
            animation.toValue = home;
            animation.timing = ui::TimingCurve::controlPoints(0.45, 1.2, 0.75, 1.0);
            animation.values[kRiseId] = i;
            // The view itself is moved to the end point as its animation starts, so its real
            // position agrees with where the animation finishes. The weak pointer lets a button
            // removed during its delay go without being touched.
            animation.didStart = [weak, home](const ui::LayerAnimation&) {
                if (auto b = weak.lock()) {
                    b->setCenter(home);
                    b->setAlpha(1);
                }
            };
            // Set again for each button, so the last one decides: its bottom edge plus 30.
            backScrollView_->setContentSize({bounds().width(), cell.maxY() + 30});
        } else {
            // The first row leaves to 400 above its place, the second to 600 above.
            const ui::Point away{home.x, cell.minY() - (static_cast<ui::Float>(row) * 200 + 400) + 45};
            animation.fromValue = home;
            animation.toValue = away;
            animation.timing = ui::TimingCurve::controlPoints(0.3, 0.5, 1.0, 1.0);
            animation.values[kDismissId] = i;
            animation.didStart = [weak, away](const ui::LayerAnimation&) {
                if (auto b = weak.lock()) b->setCenter(away);
            };
        }
        ui::LayerAnimator::add(button, std::move(animation), kRiseKey);
    }
}

void KQ_BloomMenu::riseAnimation() { animateItems(true); }
void KQ_BloomMenu::dropAnimation() { animateItems(false); }

void KQ_BloomMenu::dismiss() {
    dropAnimation();
    // Clean-up is timed from the number of buttons: six give 7 staggers, while the last of them
    // starts leaving after 5.
    const double after = static_cast<double>(items_.size() + 1) * kStagger;
    std::weak_ptr<KQ_BloomMenu> weak = std::static_pointer_cast<KQ_BloomMenu>(shared_from_this());
    platform::RunLoop::main().postAfter(after, [weak] {
        // If the menu has been released in the meantime, there is nothing left to clear.
        auto menu = weak.lock();
        if (!menu) return;
        for (auto& button : menu->items_) button->removeFromSuperview();
        // Emptying the list and dropping the background make the menu single-use; a further
        // showing needs a new one from makeBloomMenu.
        menu->items_.clear();
        if (menu->backgroundImgView_) menu->backgroundImgView_->removeFromSuperview();
        menu->backgroundImgView_.reset();
        if (menu->dissmissAnimationType == 0) {
            // The blocks hold the menu strongly, so it stays alive until the animation ends and it
            // leaves its parent view.
            ui::View::animate(menu->dissMissDuration, [menu] { menu->setAlpha(0); },
                              [menu](bool) { menu->removeFromSuperview(); });
        } else if (menu->dissmissAnimationType == 1) {
            ui::View::animate(menu->dissMissDuration, [menu] { menu->setTransform(ui::AffineTransform::makeScale(0, 0)); },
                              [menu](bool) { menu->removeFromSuperview(); });
        }
    });
}

// The property list is a dictionary whose key `listName`, the same as the file's name, holds the
// array of entries. A missing or unreadable file gives no entries, and so a menu without buttons.
std::vector<BloomMenuEntry> bloomMenuEntries(const std::string& listName) {
    std::vector<BloomMenuEntry> entries;
    const auto path = platform::Bundle::main().pathForResource(listName, "plist");
    if (!path) return entries;
    auto list = platform::readPropertyListFile(*path);
    if (!list) return entries;
    for (auto& entry : (*list)[listName].items())
        entries.push_back({entry["title"].stringValue(), entry["icon"].stringValue()});
    return entries;
}

std::shared_ptr<KQ_BloomMenu> makeBloomMenu(const std::string& listName, const ui::Rect& frame, int tag,
                                            std::function<void(long long index, KQ_BloomMenu& menu)> onSelect) {
    auto menu = std::make_shared<KQ_BloomMenu>(frame);
    menu->setTag(tag);
    const auto entries = bloomMenuEntries(listName);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto item = std::make_shared<KQ_BloomMenuItem>();
        // The index is the entry's place in the property list and is what onSelect receives;
        // riseAnimation later assigns the same numbers.
        item->index = static_cast<long long>(i);
        item->title = entries[i].title;
        item->iconImage = ui::Image::named(entries[i].icon);
        item->bloomMenuViewSelectedBlock = [onSelect](KQ_BloomMenu& m, KQ_BloomMenuItem& it) {
            if (onSelect) onSelect(it.index, m);
        };
        menu->addMenuItemWithBloomMenuItem(item);
    }
    // The menu is returned without being shown; the caller picks one of the show forms.
    return menu;
}
