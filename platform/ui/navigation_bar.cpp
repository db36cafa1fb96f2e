/*
 * Shows the top of a stack of navigation items and paints the bar behind it. Changes to the stack,
 * to a watched item or to a look value used by the title or buttons go to rebuild(), which drops
 * the shown views, makes new ones and lays them out at once. Look values used just for painting
 * ask for a redraw instead. The look getters try the bar's own value first, then the shared
 * appearance, then a built-in default. Items are watched while they are in the stack, so each
 * change to the stack sits between unwatchAll() and watchAll().
 */
#include "platform/ui/navigation_bar.h"

#include <algorithm>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"

namespace ui {

namespace {

constexpr Color kDefaultBarColor = Color::withWhite(0.97, 0.94);
constexpr Color kBlackBarColor = Color::withWhite(0.1, 0.94);
constexpr Color kHairlineColor = Color::withWhite(0, 0.3);

// Stops at the first pixel that lets something through, so a fully opaque image costs a read of
// every pixel. A bitmap without pixels counts as opaque.
bool isOpaqueImage(const Image& image) {
    const auto& bitmap = image.bitmap();
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (image.pixelColor(x, y).a < 1) return false;
    return true;
}

}  // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    // This label is made once and reused by every rebuild, unlike the buttons; it is hidden rather
    // than removed when there is no title to show.
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
}

// The observers capture a bare pointer to the bar, so they must be gone before it is.
NavigationBar::~NavigationBar() { unwatchAll(); }

NavigationBarAppearance& NavigationBar::appearance() {
    static NavigationBarAppearance defaults;
    return defaults;
}

// Assigns into the shared object instead of replacing it, so references from appearance() stay
// valid.
void NavigationBar::resetAppearance() { appearance() = NavigationBarAppearance{}; }

// --- Items ---

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // The rest of the code uses items without checking for null, so empty ones are dropped here.
    // The delegate is neither asked nor told about a whole new stack.
    std::erase(items, nullptr);
    unwatchAll();
    items_ = std::move(items);
    watchAll();
    rebuild();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    // A missing item, or one already in the stack, is ignored without asking the delegate.
    if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    auto d = delegate();
    if (d && !d->navigationBarShouldPushItem(*this, *item)) return;
    // Without this, watchAll() would register the older items a second time.
    unwatchAll();
    items_.push_back(item);
    watchAll();
    rebuild();
    if (d) d->navigationBarDidPushItem(*this, *item);
}

// Pops without asking the delegate, which just hears of it afterwards; the question is put in
// tapBackButton(). The delegate is told after the rebuild, so it finds the bar already showing the
// new top item.
std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
    if (items_.size() < 2) return nullptr;
    unwatchAll();
    auto item = items_.back();
    items_.pop_back();
    watchAll();
    rebuild();
    if (auto d = delegate()) d->navigationBarDidPopItem(*this, *item);
    return item;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::watchAll() {
    // Items below the top are watched too, since the back button takes its title from the one
    // beneath.
    for (auto& item : items_) item->addObserver(this, [this] { rebuild(); });
}

void NavigationBar::unwatchAll() {
    for (auto& item : items_) item->removeObserver(this);
}

void NavigationBar::tapBackButton() {
    auto top = topItem();
    if (!top || !backItem()) return;
    // The delegate may let go of the bar while answering, so this reference keeps it alive to the
    // end of the tap.
    auto keep = self();
    if (auto d = delegate(); d && !d->navigationBarShouldPopItem(*this, *top)) return;
    popNavigationItem(true);
}

// --- Look ---

BarStyle NavigationBar::barStyle() const {
    if (barStyle_) return *barStyle_;
    return appearance().barStyle.value_or(BarStyle::Default);
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    rebuild();
    // With an empty stack rebuild() returns before it asks for a redraw, so the new background
    // needs this call.
    setNeedsDisplay();
}

bool NavigationBar::isTranslucent() const {
    if (translucent_) return *translucent_;
    if (appearance().translucent) return *appearance().translucent;
    // Reached when neither the bar nor the appearance decides; the image's pixels are then scanned
    // again on each call.
    if (auto image = backgroundImageForBarMetrics(BarMetrics::Default)) return !isOpaqueImage(*image);
    return true;
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

std::optional<Color> NavigationBar::barTintColor() const {
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

Color NavigationBar::effectiveTintColor() const {
    // The own tint is checked apart from tintColor(), because an inherited colour from there would
    // otherwise hide the appearance's.
    if (ownTintColor()) return *ownTintColor();
    if (appearance().tintColor) return *appearance().tintColor;
    return tintColor();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
    View::setTintColor(color);
    // Buttons receive their colour when they are made, so a new tint needs new buttons.
    rebuild();
}

ImagePtr NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto find = [](const std::map<BarMetrics, ImagePtr>& images, BarMetrics m) -> ImagePtr {
        auto it = images.find(m);
        return it == images.end() ? nullptr : it->second;
    };
    // An exact match in the appearance beats the bar's own default image: asked for another metric
    // that just the appearance has, this returns the appearance's. The default metrics are tried
    // after both, and the recursion ends there.
    if (auto image = find(backgroundImages_, metrics)) return image;
    if (auto image = find(appearance().backgroundImages, metrics)) return image;
    // Other metrics fall back to the default ones.
    if (metrics != BarMetrics::Default) return backgroundImageForBarMetrics(BarMetrics::Default);
    return nullptr;
}

void NavigationBar::setBackgroundImage(ImagePtr image, BarMetrics metrics) {
    if (image)
        backgroundImages_[metrics] = std::move(image);
    else
        backgroundImages_.erase(metrics);
    setNeedsDisplay();
}

ImagePtr NavigationBar::shadowImage() const { return shadowImageSet_ ? shadowImage_ : appearance().shadowImage; }

void NavigationBar::setShadowImage(ImagePtr image) {
    shadowImage_ = std::move(image);
    // Setting null clears the flag, so the bar goes back to the appearance's shadow.
    shadowImageSet_ = shadowImage_ != nullptr;
    setNeedsDisplay();
}

TextAttributes NavigationBar::titleTextAttributes() const {
    TextAttributes attributes = appearance().titleTextAttributes;
    attributes.merge(titleTextAttributes_);
    return attributes;
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes) {
    titleTextAttributes_ = attributes;
    rebuild();
}

Font NavigationBar::titleFont() const { return titleTextAttributes().font.value_or(Font::boldSystemFont(17)); }

Color NavigationBar::titleColor() const {
    if (auto color = titleTextAttributes().foregroundColor) return *color;
    return barStyle() == BarStyle::Default ? Color::black() : Color::white();
}

void NavigationBar::setBackgroundExtensionTop(Float points) {
    backgroundExtension_ = std::max<Float>(0, points);
    setNeedsDisplay();
}

// --- Shown views ---

std::shared_ptr<View> NavigationBar::currentTitleView() const {
    if (titleView_) return titleView_;
    return titleLabel_->isHidden() ? nullptr : titleLabel_;
}

void NavigationBar::clearShown() {
    auto detach = [this](const std::shared_ptr<View>& v) {
        // An item's view may have been moved to another parent meanwhile; removing it then would
        // take it away from there.
        if (v && v->superview().get() == this) v->removeFromSuperview();
    };
    detach(titleView_);
    titleView_ = nullptr;
    detach(backButton_);
    backButton_ = nullptr;
    for (auto& v : leftViews_) detach(v);
    for (auto& v : rightViews_) detach(v);
    leftViews_.clear();
    rightViews_.clear();
}

void NavigationBar::rebuild() {
    auto keep = self();
    clearShown();
    auto top = topItem();
    // Covers both the empty stack and an item with its own title view. Below, the label comes back
    // just for an item that has a title, even an empty one.
    titleLabel_->setHidden(true);
    if (!top) {
        setNeedsLayout();
        return;
    }
    const Color tint = effectiveTintColor();

    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    } else {
        titleLabel_->setText(top->title().value_or(""));
        titleLabel_->setFont(titleFont());
        titleLabel_->setTextColor(titleColor());
        titleLabel_->setHidden(!top->title());
    }

    auto back = backItem();
    // A top item with a left button and no supplement flag replaces the back button; with the flag
    // both appear, the back button outermost.
    const bool showBack = back && !top->hidesBackButton() &&
                          (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        // The back item's displayTitle() wins over its title, and "Back" is used when both are
        // missing.
        std::string title = back->title().value_or("Back");
        if (auto item = back->backBarButtonItem())
            if (auto text = item->displayTitle()) title = *text;
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle(title, ControlState::Normal);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        static_cast<View&>(*backButton_).setTintColor(tint);
        // The bar owns the button, so a strong capture in its action would keep both alive
        // forever.
        std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();
        backButton_->addAction(
            [weak]() {
                if (auto bar = weak.lock()) bar->tapBackButton();
            },
            ControlEvents::TouchUpInside);
        // Must follow the title and font, since layoutSubviews() takes the button's width from its
        // frame and does not measure it.
        backButton_->sizeToFit();
        addSubview(backButton_);
    }
    // A back button without the supplement flag means the left list is empty, so skipping it loses
    // nothing.
    if (!showBack || top->leftItemsSupplementBackButton()) {
        for (auto& item : top->leftBarButtonItems())
            if (auto v = item->makeView(tint)) {
                leftViews_.push_back(v);
                addSubview(v);
            }
    }
    for (auto& item : top->rightBarButtonItems())
        if (auto v = item->makeView(tint)) {
            rightViews_.push_back(v);
            addSubview(v);
        }
    setNeedsLayout();
    // Run directly so the new views have their frames as soon as rebuild() returns.
    layoutSubviews();
    setNeedsDisplay();
}

Size NavigationBar::sizeThatFits(Size size) const {
    // A width that is zero, negative or unbounded gives no usable limit, so the bar keeps its
    // present one.
    const Float width = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return {width, kHeight};
}

void NavigationBar::layoutSubviews() {
    const Float w = bounds().width();
    const Float h = bounds().height();
    auto placeAt = [h](const std::shared_ptr<View>& v, Float x) {
        Rect f = v->frame();
        f.origin = {x, (h - f.height()) / 2};
        v->setFrame(f);
        return f;
    };

    // Works inward from both edges. On a bar 320 wide, a back button 60 wide ends at 68 and moves
    // left to 76; a right button 40 wide starts at 272 and moves right to 264, leaving the title
    // 188.
    Float left = kMargin;
    if (backButton_) left = placeAt(backButton_, left).maxX() + kItemSpacing;
    for (auto& v : leftViews_) left = placeAt(v, left).maxX() + kItemSpacing;
    Float right = w - kMargin;
    for (auto& v : rightViews_) right = placeAt(v, right - v->frame().width()).minX() - kItemSpacing;

    auto title = currentTitleView();
    if (!title) return;
    Size size = title->frame().size;
    if (title == titleLabel_) size = titleLabel_->sizeThatFits({kFloatMax, h});
    // A label given as title view is as wide as its text needs, as the
    // phone's bar sizes it by its content, within the room left.
    else if (auto label = std::dynamic_pointer_cast<Label>(title))
        size.width = std::max(size.width, label->sizeThatFits({kFloatMax, h}).width);
    const Float room = std::max<Float>(0, right - left);
    size.width = std::min(size.width, room);
    size.height = std::min(size.height, h);
    // Centred on the bar, pushed aside by the buttons when they reach it.
    Float x = (w - size.width) / 2;
    // In that bar a title 100 wide is centred at 110. One of 180 would start at 70 and is pushed
    // to 76; one of 300 is cut to 188 and fills the gap exactly.
    if (x < left) x = left;
    if (x + size.width > right) x = right - size.width;
    title->setFrame({x, (h - size.height) / 2, size.width, size.height});
}

void NavigationBar::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    // An extension of 20 on a bar 44 high paints from -20 over a height of 64. This part and the
    // shadow lie outside the bounds, so clipping the bar to them would cut both off.
    const Rect background{b.minX(), b.minY() - backgroundExtension_, b.width(), b.height() + backgroundExtension_};
    if (auto image = backgroundImageForBarMetrics(BarMetrics::Default)) {
        canvas.drawImage(image, background);
    } else {
        Color color = barStyle() == BarStyle::Default ? kDefaultBarColor : kBlackBarColor;
        // Translucency caps the tint's alpha but does not raise it: 1 becomes 0.94, while 0.5
        // stays. On a bar that is not translucent the next step makes any colour solid.
        if (auto tint = barTintColor()) color = isTranslucent() ? tint->withAlpha(std::min<Float>(tint->a, 0.94)) : *tint;
        if (!isTranslucent()) color = color.withAlpha(1);
        canvas.fillRect(background, color);
    }
    // Drawn from the bottom edge downward, at the image's own height or as a line half a point
    // thick.
    if (auto shadow = shadowImage())
        canvas.drawImage(shadow, {b.minX(), b.maxY(), b.width(), shadow->size().height});
    else
        canvas.fillRect({b.minX(), b.maxY(), b.width(), 0.5}, kHairlineColor);
}

}  // namespace ui
