/*
 * Draws a centred box with a spinner, bar, icon or custom view above two optional texts, inside a
 * view that covers its parent. Setters that affect the content go through rebuildContent, which
 * settles visibility and lays out at once; those that affect just the painting ask for a redraw.
 * showAnimated and hideAnimated enter the HUD in a registry that owns it while shown and take it
 * out again, and a generation counter voids outdated delayed hides. The static show calls
 * configure one shared HUD through presentShared.
 */
#include "platform/ui/progress_hud.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/run_loop.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

constexpr Float kIconSize = 37;
constexpr Float kLabelSpacing = 4;
constexpr Float kBarWidth = 150;

// The success tick, the error cross and the info mark, drawn in white.
class HudIconView : public View {
public:
    HudIconView() : View(Rect{0, 0, kIconSize, kIconSize}) { setUserInteractionEnabled(false); }

    // Set by rebuildContent, which then asks for a redraw.
    ProgressHUDIcon icon = ProgressHUDIcon::None;

    void draw(Canvas& canvas, const Rect&) override {
        const Rect b = bounds();
        canvas.setStrokeColor(Color::white());
        canvas.setLineWidth(3);
        canvas.setLineCap(LineCap::Round);
        Path path;
        switch (icon) {
            case ProgressHUDIcon::Success:
                // In the 37-point square the tick runs from (6, 18.5) down to (15, 29) and up to
                // (32, 8).
                path.moveTo({b.minX() + 6, b.midY()});
                path.lineTo({b.minX() + 15, b.maxY() - 8});
                path.lineTo({b.maxX() - 5, b.minY() + 8});
                break;
            case ProgressHUDIcon::Error:
                path.moveTo({b.minX() + 8, b.minY() + 8});
                path.lineTo({b.maxX() - 8, b.maxY() - 8});
                path.moveTo({b.maxX() - 8, b.minY() + 8});
                path.lineTo({b.minX() + 8, b.maxY() - 8});
                break;
            case ProgressHUDIcon::Info:
                path.moveTo({b.midX(), b.minY() + 15});
                path.lineTo({b.midX(), b.maxY() - 5});
                // The dot is a line one point long, which the round caps and the width of 3 fill
                // out.
                path.moveTo({b.midX(), b.minY() + 6});
                path.lineTo({b.midX(), b.minY() + 7});
                break;
            // Returns before the stroke, as there is no path to draw.
            case ProgressHUDIcon::None: return;
        }
        canvas.strokePath(path);
    }
};

// Strong references to the HUDs now shown, so one stays alive even if its caller keeps no pointer.
// A HUD is entered by showAnimated and taken out by hideAnimated.
std::vector<std::shared_ptr<ProgressHUD>>& registry() {
    static std::vector<std::shared_ptr<ProgressHUD>> huds;
    return huds;
}

// Holds the shared HUD between its showings, when the registry no longer does, and the mask used
// by calls that name none.
struct SharedState {
    std::shared_ptr<ProgressHUD> hud;
    ProgressHUDMaskType defaultMask = ProgressHUDMaskType::None;
};

SharedState& sharedState() {
    static SharedState state;
    return state;
}

std::shared_ptr<Label> makeLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    // Zero sets no limit on the lines, so long text wraps within the width that layout allows.
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    return label;
}

}  // namespace

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The area around the box lets the parent show through.
    setOpaque(false);
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    addSubview(indicator_);
    bar_ = std::make_shared<ProgressView>(ProgressViewStyle::Bar);
    addSubview(bar_);
    iconView_ = std::make_shared<HudIconView>();
    addSubview(iconView_);
    label_ = makeLabel(Font::boldSystemFont(16));
    addSubview(label_);
    detailsLabel_ = makeLabel(Font::boldSystemFont(12));
    addSubview(detailsLabel_);
    setHidden(true);
    // Comes last because it uses all the subviews made above.
    rebuildContent();
}

std::shared_ptr<ProgressHUD> ProgressHUD::forView(const std::shared_ptr<View>& view) {
    const Rect bounds = view ? view->bounds() : Rect::zero();
    // Takes just the size of the view's bounds and places the HUD at the origin. Without a view
    // the frame is empty.
    return std::make_shared<ProgressHUD>(Rect{0, 0, bounds.width(), bounds.height()});
}

ProgressHUD::~ProgressHUD() = default;

// --- Per view ---

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    auto hud = forView(view);
    // Must come before showAnimated, which takes the HUD's size from its superview.
    if (view) view->addSubview(hud);
    hud->showAnimated(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> huds;
    if (!view) return huds;
    for (auto& subview : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) huds.push_back(hud);
    return huds;
}

std::shared_ptr<ProgressHUD> ProgressHUD::hudForView(const std::shared_ptr<View>& view) {
    auto huds = allHUDsForView(view);
    // The last in subview order is the one on top, so shown HUDs that are stacked come off one per
    // call of hideHUDForView.
    return huds.empty() ? nullptr : huds.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = hudForView(view);
    if (!hud) return false;
    // Without this the HUD might be hidden yet stay in the view, where hudForView would find it
    // again.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hideAnimated(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated) {
    auto huds = allHUDsForView(view);
    // The list is a separate copy, so taking HUDs out of the view doesn't disturb the loop.
    for (auto& hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hideAnimated(animated);
    }
    return static_cast<int>(huds.size());
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::visibleHUDs() { return registry(); }

void ProgressHUD::showAnimated(bool) {
    cancelDelayedHide();
    // The parent may have been resized since the HUD was made or last shown.
    if (auto parent = superview()) setFrame({0, 0, parent->bounds().width(), parent->bounds().height()});
    shown_ = true;
    setAlpha(1);
    setHidden(false);
    if (mode_ == ProgressHUDMode::Indeterminate) indicator_->startAnimating();
    auto me = sharedAs<ProgressHUD>();
    // The search keeps a second show from entering the HUD twice.
    if (me && std::find(registry().begin(), registry().end(), me) == registry().end()) registry().push_back(me);
    // Runs after the frame is set, since the text width and the box position depend on the bounds.
    rebuildContent();
}

void ProgressHUD::hideAnimated(bool animated) {
    // A HUD that is not shown is left alone, so its completion doesn't run again for a repeated
    // hide.
    if (!shown_) return;
    // Taken before the registry lets go, which may drop the last other reference while this method
    // is still running.
    auto me = sharedAs<ProgressHUD>();
    cancelDelayedHide();
    shown_ = false;
    setHidden(true);
    indicator_->stopAnimating();
    std::erase_if(registry(), [this](const auto& hud) { return hud.get() == this; });
    if (removeOnHide_) removeFromSuperview();
    // Copied so that the handler stays intact if it replaces completion_ while running.
    auto completion = completion_;
    if (!completion) return;
    // The HUD is hidden at once either way; `animated` just postpones the completion by
    // kAnimationDuration, and the posted task holds the HUD until then. Otherwise the completion
    // runs before this returns.
    if (animated && me)
        platform::RunLoop::main().postAfter(kAnimationDuration, [me, completion]() { completion(); });
    else
        completion();
}

void ProgressHUD::hideAnimated(bool animated, double delay) {
    // The task acts just if the number it captured is still current. Of two delayed hides, one
    // after 2 seconds and a later request for 5, the first finds a newer number and does nothing.
    const std::uint64_t generation = ++hideGeneration_;
    // A pending hide should not extend the HUD's life.
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    platform::RunLoop::main().postAfter(delay, [weak, generation, animated]() {
        auto hud = weak.lock();
        if (!hud || hud->hideGeneration_ != generation) return;
        hud->hideAnimated(animated);
    });
}

// --- Properties ---

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    // When hidden, the spinner waits for showAnimated to start it. Leaving this mode hides the
    // spinner without stopping it; hideAnimated does that.
    if (shown_ && mode_ == ProgressHUDMode::Indeterminate) indicator_->startAnimating();
    rebuildContent();
}

void ProgressHUD::setIcon(ProgressHUDIcon icon) {
    icon_ = icon;
    rebuildContent();
}

void ProgressHUD::setLabelText(std::optional<std::string> text) {
    labelText_ = std::move(text);
    rebuildContent();
}

void ProgressHUD::setDetailsLabelText(std::optional<std::string> text) {
    detailsText_ = std::move(text);
    rebuildContent();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    // The old view may have been moved to another parent in the meantime, and is then left there.
    if (customView_ && customView_->superview().get() == this) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) addSubview(customView_);
    rebuildContent();
}

void ProgressHUD::setProgress(float progress) {
    // NaN and both infinities become 0, while a finite 1.4 becomes 1. The layout doesn't depend on
    // the value, so the bar alone is updated.
    progress_ = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    bar_->setProgress(progress_);
}

void ProgressHUD::setMargin(Float margin) {
    margin_ = std::max<Float>(0, margin);
    rebuildContent();
}

void ProgressHUD::setXOffset(Float offset) {
    xOffset_ = offset;
    rebuildContent();
}

void ProgressHUD::setYOffset(Float offset) {
    yOffset_ = offset;
    rebuildContent();
}

void ProgressHUD::setOpacity(Float opacity) {
    opacity_ = std::clamp<Float>(opacity, 0, 1);
    setNeedsDisplay();
}

void ProgressHUD::setColor(std::optional<Color> color) {
    color_ = color;
    setNeedsDisplay();
}

void ProgressHUD::setCornerRadius(Float radius) {
    cornerRadius_ = std::max<Float>(0, radius);
    setNeedsDisplay();
}

void ProgressHUD::setMinSize(Size size) {
    minSize_ = size;
    rebuildContent();
}

void ProgressHUD::setSquare(bool square) {
    square_ = square;
    rebuildContent();
}

void ProgressHUD::setDimBackground(bool dim) {
    dimBackground_ = dim;
    setNeedsDisplay();
}

// --- Layout ---

void ProgressHUD::rebuildContent() {
    // Visibility is worked out afresh from the stored properties, so setters may be called in any
    // order.
    indicator_->setHidden(mode_ != ProgressHUDMode::Indeterminate);
    bar_->setHidden(mode_ != ProgressHUDMode::Determinate);
    const bool custom = mode_ == ProgressHUDMode::CustomView;
    if (customView_) customView_->setHidden(!custom);
    // The cast holds because the constructor puts a HudIconView here. A changed icon also needs
    // the redraw requested below.
    static_cast<HudIconView&>(*iconView_).icon = icon_;
    // A custom view takes precedence over the icon.
    iconView_->setHidden(!custom || customView_ || icon_ == ProgressHUDIcon::None);
    iconView_->setNeedsDisplay();
    label_->setText(labelText_.value_or(""));
    label_->setHidden(!labelText_ || labelText_->empty());
    detailsLabel_->setText(detailsText_.value_or(""));
    detailsLabel_->setHidden(!detailsText_ || detailsText_->empty());
    setNeedsLayout();
    // Called directly so that box_ and the subview frames are up to date on return, without
    // waiting for a layout pass.
    layoutSubviews();
    setNeedsDisplay();
}

void ProgressHUD::layoutSubviews() {
    const Rect b = bounds();
    // Leaves room for a margin on both sides of the text inside the box and another outside it.
    // With a width of 320 and a margin of 20, text gets at most 240, which makes a box of 280 with
    // 20 free on either side.
    const Float maxWidth = std::max<Float>(0, b.width() - 4 * margin_);

    std::shared_ptr<View> top;
    Size topSize;
    switch (mode_) {
        case ProgressHUDMode::Indeterminate:
            top = indicator_;
            topSize = ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle::WhiteLarge);
            break;
        case ProgressHUDMode::Determinate:
            top = bar_;
            topSize = {std::min(kBarWidth, maxWidth), 2};
            break;
        case ProgressHUDMode::CustomView:
            top = customView_ ? customView_ : (icon_ == ProgressHUDIcon::None ? nullptr : iconView_);
            // A custom view keeps the size it came with; it is moved but not resized.
            if (top) topSize = top->frame().size;
            break;
        case ProgressHUDMode::Text: break;
    }
    const Size labelSize = label_->isHidden() ? Size{} : label_->sizeThatFits({maxWidth, kFloatMax});
    const Size detailsSize = detailsLabel_->isHidden() ? Size{} : detailsLabel_->sizeThatFits({maxWidth, kFloatMax});

    Float contentWidth = std::max({topSize.width, std::min(labelSize.width, maxWidth), std::min(detailsSize.width, maxWidth)});
    Float contentHeight = topSize.height;
    // Spacing goes between rows, never above the first. An icon of 37 with texts of 20 and 15
    // makes 37 + 4 + 20 + 4 + 15 = 80; the texts alone make 39.
    auto addRow = [&contentHeight](Float height) {
        if (height <= 0) return;
        if (contentHeight > 0) contentHeight += kLabelSpacing;
        contentHeight += height;
    };
    addRow(labelSize.height);
    addRow(detailsSize.height);

    Size box{contentWidth + 2 * margin_, contentHeight + 2 * margin_};
    box.width = std::max(box.width, minSize_.width);
    box.height = std::max(box.height, minSize_.height);
    // Comes after the minimum size so that both are met: 120 by 90 becomes 120 by 120.
    if (square_) box.width = box.height = std::max(box.width, box.height);
    // The origin is rounded to whole points, and the offsets move the box away from the centre.
    // draw fills this same rectangle.
    box_ = Rect{std::round(b.midX() - box.width / 2 + xOffset_), std::round(b.midY() - box.height / 2 + yOffset_),
                box.width, box.height};

    // Height added by the minimum size or the square is split above and below: content of 80 in a
    // box of 120 starts 20 below its top.
    Float y = box_.minY() + (box_.height() - contentHeight) / 2;
    // Stacks downwards with the spacing that addRow counted, and skips empty heights as it does;
    // the two must agree or the content sits off centre.
    auto place = [&](const std::shared_ptr<View>& v, Size size) {
        if (size.height <= 0) return;
        v->setFrame({box_.midX() - size.width / 2, y, size.width, size.height});
        y += size.height + kLabelSpacing;
    };
    if (top) place(top, topSize);
    if (!label_->isHidden()) place(label_, {std::min(labelSize.width, maxWidth), labelSize.height});
    if (!detailsLabel_->isHidden()) place(detailsLabel_, {std::min(detailsSize.width, maxWidth), detailsSize.height});
}

void ProgressHUD::draw(Canvas& canvas, const Rect&) {
    // Painted first so that the box lies on top of the dimming.
    if (dimBackground_) canvas.fillRect(bounds(), Color::withWhite(0, 0.5));
    // A set colour is used as it is, so opacity_ counts just for the default black.
    canvas.setFillColor(color_ ? *color_ : Color::black().withAlpha(opacity_));
    canvas.fillPath(Path::roundedRect(box_, cornerRadius_));
}

// --- The shared indicator ---

std::shared_ptr<ProgressHUD> ProgressHUD::shared() {
    auto& state = sharedState();
    if (!state.hud) {
        state.hud = std::make_shared<ProgressHUD>();
        // Takes the HUD out of its window when it hides; presentShared adds it again for the next
        // showing.
        state.hud->setRemoveFromSuperViewOnHide(true);
    }
    return state.hud;
}

ProgressHUDMaskType ProgressHUD::defaultMaskType() { return sharedState().defaultMask; }

void ProgressHUD::setDefaultMaskType(ProgressHUDMaskType mask) { sharedState().defaultMask = mask; }

void ProgressHUD::presentShared(ProgressHUDMode mode, ProgressHUDIcon icon, std::optional<std::string> status,
                                ProgressHUDMaskType mask, std::optional<double> duration) {
    auto hud = shared();
    // Looked up at each showing, so the HUD moves along when another window has come to the front.
    // If it is already there, it is raised above views added since.
    if (auto window = Application::shared().frontmostNormalWindow()) {
        if (hud->superview() != window)
            window->addSubview(hud);
        else
            window->bringSubviewToFront(hud);
    }
    hud->setMode(mode);
    hud->setIcon(icon);
    hud->setLabelText(std::move(status));
    hud->setDetailsLabelText(std::nullopt);
    // Without a mask, touches go through to what lies below; with one, the HUD covers the window
    // and takes them.
    hud->setUserInteractionEnabled(mask != ProgressHUDMaskType::None);
    hud->setDimBackground(mask == ProgressHUDMaskType::Black);
    hud->showAnimated(true);
    // Must follow showAnimated, which begins with cancelDelayedHide. Without a duration the HUD
    // stays until it is dismissed.
    if (duration) hud->hideAnimated(true, *duration);
}

void ProgressHUD::show(std::optional<std::string> status) { show(std::move(status), defaultMaskType()); }

void ProgressHUD::show(std::optional<std::string> status, ProgressHUDMaskType mask) {
    presentShared(ProgressHUDMode::Indeterminate, ProgressHUDIcon::None, std::move(status), mask, std::nullopt);
}

void ProgressHUD::showProgress(float progress, std::optional<std::string> status) {
    presentShared(ProgressHUDMode::Determinate, ProgressHUDIcon::None, std::move(status), defaultMaskType(),
                  std::nullopt);
    // presentShared takes no progress, so the value is set on the same HUD afterwards.
    shared()->setProgress(progress);
}

void ProgressHUD::showSuccess(std::string text, double duration) {
    presentShared(ProgressHUDMode::CustomView, ProgressHUDIcon::Success, std::move(text), defaultMaskType(), duration);
}

void ProgressHUD::showError(std::string text, double duration) {
    presentShared(ProgressHUDMode::CustomView, ProgressHUDIcon::Error, std::move(text), defaultMaskType(), duration);
}

void ProgressHUD::showInfo(std::string text, double duration) {
    presentShared(ProgressHUDMode::CustomView, ProgressHUDIcon::Info, std::move(text), defaultMaskType(), duration);
}

void ProgressHUD::dismiss() {
    // Reads the state directly instead of calling shared(), so dismissing before the first showing
    // creates nothing.
    if (auto& hud = sharedState().hud) hud->hideAnimated(true);
}

bool ProgressHUD::isVisible() {
    auto& hud = sharedState().hud;
    return hud && hud->isShown();
}

void ProgressHUD::reset() {
    // A copy, because hideAnimated erases from the registry during the loop.
    auto huds = registry();
    for (auto& hud : huds) {
        // Cleared before the hide, which would otherwise run the completion.
        hud->completion_ = nullptr;
        hud->hideAnimated(false);
        // Also takes out HUDs that are not set to leave their view on hiding.
        hud->removeFromSuperview();
    }
    registry().clear();
    auto& state = sharedState();
    // The next call of shared() builds a new HUD, so settings made on the old one don't carry
    // over.
    state.hud.reset();
    state.defaultMask = ProgressHUDMaskType::None;
}

}  // namespace ui
