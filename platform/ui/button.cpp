/*
 * Shows a title and a picture that depend on the control's state, using a label and an image view
 * as subviews. Values sit in maps keyed by state, with Normal as the fallback. The per-state
 * setters change a map and call update(), which pushes the current values into the subviews and
 * asks for layout and redraw. layoutSubviews() then places both through the rectangle methods,
 * while draw() paints the background, the built-in glyph and the touch mark. Loads from a URL are
 * tracked per state so that a newer picture or the destructor can cancel them.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/image_cache.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

// The picture with its colours scaled by `factor` and its alpha by `alpha`:
// how an image without its own highlighted or disabled variant is shown.
ImagePtr shaded(const ImagePtr& image, Float factor, Float alpha) {
    if (!image) return nullptr;
    platform::Bitmap bitmap = image->bitmap();
    // Pixels are groups of four bytes with alpha last. Both factors must stay within 0 to 1 for
    // the result to fit a byte, as in 200 * 0.6 = 120.
    for (std::size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            bitmap.pixels[i + c] = static_cast<std::uint8_t>(std::lround(bitmap.pixels[i + c] * factor));
        bitmap.pixels[i + 3] = static_cast<std::uint8_t>(std::lround(bitmap.pixels[i + 3] * alpha));
    }
    ImagePtr out = Image::fromBitmap(std::move(bitmap), image->scale());
    // When no image can be made from the bitmap, the unshaded one is shown rather than none.
    return out ? out : image;
}

// These types draw their own circled sign when no image is set, so they have a size even without
// content.
bool isGlyphType(ButtonType type) {
    return type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
           type == ButtonType::ContactAdd;
}

}  // namespace

Button::Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setHidden(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // A glyph type brings its own size when the caller gives none; a non-empty frame is kept as it
    // is.
    if (isGlyphType(type_) && frame.isEmpty()) setFrame({frame.origin, Size{22, 22}});
    // Runs last, since update() returns at once while either subview is missing.
    update();
}

Button::~Button() {
    for (const auto& [state, token] : imageLoads_) ImageLoader::shared().cancel(token);
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

template <class T>
std::optional<T> Button::lookup(const PerState<T>& values, ControlState state) {
    // Only the exact combination is tried before Normal: a state with two bits set does not find
    // an entry stored under just one of them.
    auto it = values.find(key(state));
    if (it != values.end()) return it->second;
    it = values.find(key(ControlState::Normal));
    if (it != values.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // Without a value the state's entry goes and Normal's shows again. An empty string is an entry
    // of its own and hides Normal's title.
    if (title)
        titles_[key(state)] = std::move(*title);
    else
        titles_.erase(key(state));
    update();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[key(state)] = *color;
    else
        titleColors_.erase(key(state));
    update();
}

std::optional<Color> Button::titleColorForState(ControlState state) const { return lookup(titleColors_, state); }

void Button::setTitleShadowColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleShadowColors_[key(state)] = *color;
    else
        titleShadowColors_.erase(key(state));
    update();
}

std::optional<Color> Button::titleShadowColorForState(ControlState state) const {
    return lookup(titleShadowColors_, state);
}

void Button::setImage(ImagePtr image, ControlState state) {
    // A download still on its way for this state would overwrite the picture set here, so it is
    // cancelled first.
    if (auto pending = imageLoads_.find(key(state)); pending != imageLoads_.end()) {
        ImageLoader::shared().cancel(pending->second);
        imageLoads_.erase(pending);
    }
    if (image)
        images_[key(state)] = std::move(image);
    else
        images_.erase(key(state));
    update();
}

ImagePtr Button::imageForState(ControlState state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setImageWithURL(const std::string& url, ControlState state, ImagePtr placeholder) {
    // This also cancels an earlier load for the state. A null placeholder clears the state's own
    // picture until the new one arrives.
    setImage(std::move(placeholder), state);
    loadedImages_.erase(key(state));
    const unsigned slot = key(state);
    // The button cancels its pending loads when it goes, so `this` is alive
    // whenever a completion runs; a cached picture completes inside load().
    auto done = std::make_shared<bool>(false);
    const auto token = ImageLoader::shared().load(url, [this, slot, done](const ImageLoadResult& result) {
        *done = true;
        imageLoads_.erase(slot);
        // A failed load leaves the placeholder in place.
        if (!result.image) return;
        loadedImages_[slot] = result.image;
        images_[slot] = result.image;
        update();
    });
    // A load that finished inside the call has nothing left to cancel, and storing its token now
    // would leave an entry that no completion removes.
    if (!*done && token != 0) imageLoads_[slot] = token;
}

bool Button::hasLoadedImage(ControlState state) const {
    auto loaded = loadedImages_.find(key(state));
    auto shown = images_.find(key(state));
    // Looks at the state's own entries without falling back to Normal. The comparison turns false
    // once setImage() puts in another picture, as that leaves loadedImages_ alone.
    return loaded != loadedImages_.end() && shown != images_.end() && loaded->second == shown->second;
}

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
    if (image)
        backgroundImages_[key(state)] = std::move(image);
    else
        backgroundImages_.erase(key(state));
    update();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
    if (title)
        attributedTitles_[key(state)] = std::move(*title);
    else
        attributedTitles_.erase(key(state));
    update();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
    return lookup(attributedTitles_, state);
}

Color Button::currentTitleColor() const {
    const ControlState s = state();
    auto exact = titleColors_.find(key(s));
    // A colour stored for the exact state is used unchanged, whatever the type.
    if (exact != titleColors_.end()) return exact->second;
    auto normal = titleColors_.find(key(ControlState::Normal));
    // Custom buttons do not dim their title by themselves: the fallback is Normal's colour, then
    // white.
    if (type_ == ButtonType::Custom) return normal != titleColors_.end() ? normal->second : Color::white();
    const Color base = normal != titleColors_.end() ? normal->second : tintColor();
    // Disabled is tested before highlighted and gives the same grey even when Normal has a colour.
    // A highlighted title keeps a fifth of the base alpha, so 1 becomes 0.2 and 0.5 becomes 0.1.
    if (!isEnabled()) return Color::withWhite(0.5, 0.5);
    if (isHighlighted()) return base.withAlpha(base.a * 0.2);
    return base;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    // Content insets also count in sizeThatFits(), but the frame is not refitted here. The title
    // and image insets below only adjust a finished rectangle and leave the fitted size alone.
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::update() {
    if (!titleLabel_ || !imageView_) return;
    const auto attributed = currentAttributedTitle();
    const auto title = currentTitle();
    // An attributed title takes precedence over a plain one.
    if (attributed)
        titleLabel_->setAttributedText(*attributed);
    else
        titleLabel_->setText(title.value_or(std::string()));
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(currentTitleShadowColor());
    titleLabel_->setHidden(!titleLabel_->hasText());

    const ControlState s = state();
    ImagePtr image = currentImage();
    const bool ownImage = images_.count(key(s)) > 0;
    // A picture stored for this exact state is shown untouched; one borrowed from Normal is faded
    // or darkened to stand for the state. When both adjustments would apply, only the disabled
    // fade does.
    if (image && !ownImage) {
        if (!isEnabled() && adjustsWhenDisabled_)
            image = shaded(image, 1, 0.5);
        else if (isHighlighted() && adjustsWhenHighlighted_)
            image = shaded(image, 0.6, 1);
    }
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    setNeedsLayout();
    // Layout alone is not enough: the background, glyph and touch mark depend on the state too and
    // come from draw().
    setNeedsDisplay();
}

void Button::stateDidChange() {
    update();
    Control::stateDidChange();
}

void Button::setTintColor(std::optional<Color> color) {
    // The base goes first, because update() then reads the tint through currentTitleColor().
    Control::setTintColor(color);
    update();
}

Size Button::titleSize() const {
    // A missing title counts as zero size, so the image is placed as if it were alone.
    if (!titleLabel_ || !titleLabel_->hasText()) return {0, 0};
    return titleLabel_->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
    const ImagePtr image = currentImage();
    return image ? image->size() : Size{0, 0};
}

// The background covers the whole bounds; content insets do not shrink it.
Rect Button::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }

// Image and title form one run with the image in front, and both rectangle methods compute the
// same run so that they meet. In content 100 wide, a 20 wide image and a 60 wide title make 80;
// centred, the image starts at 10 and the title at 30.
Rect Button::imageRectForContentRect(const Rect& content) const {
    const Size is = imageSize();
    if (is.width <= 0 || is.height <= 0) return {content.midX(), content.midY(), 0, 0};
    const Size ts = titleSize();
    const Float w = std::min(is.width, std::max<Float>(0, content.width()));
    const Float h = std::min(is.height, std::max<Float>(0, content.height()));
    const Float tw = std::min(ts.width, std::max<Float>(0, content.width() - w));
    const Float total = w + tw;
    Float x = content.minX();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center: x = content.minX() + (content.width() - total) / 2; break;
        case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill: break;
    }
    Float y = content.minY();
    Float height = h;
    switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Center: y = content.minY() + (content.height() - h) / 2; break;
        case ContentVerticalAlignment::Bottom: y = content.maxY() - h; break;
        case ContentVerticalAlignment::Top: break;
        case ContentVerticalAlignment::Fill: height = content.height(); break;
    }
    // Insets come last, so moving the image leaves the title where it was.
    return Rect{x, y, w, height}.inset(imageInsets_);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    const Size ts = titleSize();
    if (ts.width <= 0 && ts.height <= 0) return {content.midX(), content.midY(), 0, 0};
    const Size is = imageSize();
    const Float iw = std::min(is.width, std::max<Float>(0, content.width()));
    // The image takes its width first and the title gets the rest: in content 50 wide, a 20 wide
    // image cuts a 60 wide title to 30.
    Float tw = std::min(ts.width, std::max<Float>(0, content.width() - iw));
    const Float th = std::min(ts.height, std::max<Float>(0, content.height()));
    const Float total = iw + tw;
    Float x = content.minX();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center: x = content.minX() + (content.width() - total) / 2; break;
        case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
        case ContentHorizontalAlignment::Left: break;
        // Only the title stretches: in content 100 wide beside a 20 wide image it gets 80, while
        // the image stays at the left edge.
        case ContentHorizontalAlignment::Fill: tw = std::max<Float>(0, content.width() - iw); break;
    }
    x += iw;
    Float y = content.minY();
    Float height = th;
    switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Center: y = content.minY() + (content.height() - th) / 2; break;
        case ContentVerticalAlignment::Bottom: y = content.maxY() - th; break;
        case ContentVerticalAlignment::Top: break;
        case ContentVerticalAlignment::Fill: height = content.height(); break;
    }
    return Rect{x, y, tw, height}.inset(titleInsets_);
}

// The proposed size is ignored. Widths add up and the larger height counts, rounded up so that a
// fraction does not cut the title: a 20 by 20 image with a 60.3 by 18 title and no insets gives 81
// by 20. A bare glyph button stays 22 by 22, whatever its insets.
Size Button::sizeThatFits(Size) const {
    if (isGlyphType(type_) && !currentImage()) return {22, 22};
    const Size is = imageSize();
    const Size ts = titleSize();
    return {std::ceil(is.width + ts.width + contentInsets_.horizontal()),
            std::ceil(std::max(is.height, ts.height) + contentInsets_.vertical())};
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
    // The tint may have come from a new superview since the last update.
    titleLabel_->setTextColor(currentTitleColor());
}

void Button::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    const ControlState s = state();
    if (ImagePtr background = currentBackgroundImage()) {
        const Rect r = backgroundRectForBounds(b);
        const bool own = backgroundImages_.count(key(s)) > 0;
        // As with the image, only a background borrowed from Normal is adjusted: half opacity when
        // disabled, or a second pass in black at 0.3 when highlighted.
        if (!own && !isEnabled() && adjustsWhenDisabled_) {
            canvas.drawImage(background, r, 0.5);
        } else {
            canvas.drawImage(background, r);
            if (!own && isHighlighted() && adjustsWhenHighlighted_) canvas.drawImage(background, r, 0.3, Color::black());
        }
    }
    if (isGlyphType(type_) && !currentImage()) {
        // The circle shrinks with a small button: bounds of 30 by 16 give a diameter of 16 and a
        // font size of 9.6.
        const Float d = std::min<Float>(22, std::min(b.width(), b.height()));
        const Rect circle{b.midX() - d / 2, b.midY() - d / 2, d, d};
        const Color color = type_ == ButtonType::InfoLight ? Color::white() : tintColor();
        canvas.setStrokeColor(isHighlighted() ? color.withAlpha(0.2) : color);
        canvas.setLineWidth(1.5);
        // The inset of 1 leaves room for the outer half of the 1.5 wide line, 0.75, so the ring
        // stays inside `circle`.
        canvas.strokePath(Path::ellipse(circle.inset(1, 1)));
        const char* glyph = type_ == ButtonType::ContactAdd ? "+" : "i";
        const Font font = Font::boldSystemFont(d * 0.6);
        // The measured height centres the sign vertically; the alignment passed to drawText()
        // centres it across.
        const Size ts = TextMeasurer::shared().sizeOfLine(glyph, font);
        canvas.drawText(glyph, {circle.minX(), circle.midY() - ts.height / 2, circle.width(), ts.height}, font, color,
                        TextAlignment::Center, LineBreakMode::Clip, 1);
    }
    // The mark is 40 across whatever the button's size, so on a 22 by 22 button it reaches 9 past
    // each edge.
    if (showsTouch_ && isHighlighted()) {
        canvas.setFillColor(Color::white().withAlpha(0.5));
        canvas.fillPath(Path::ellipse({b.midX() - 20, b.midY() - 20, 40, 40}));
    }
}

}  // namespace ui
