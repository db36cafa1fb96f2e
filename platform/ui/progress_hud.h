#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressView;

enum class ProgressHUDMode {
    // A spinning activity indicator.
    Indeterminate,
    // A bar filled to progress().
    Determinate,
    // customView(), or the icon of a success / error / info message.
    CustomView,
    // The labels only.
    Text,
};

// The icon drawn in CustomView mode when no custom view is set.
enum class ProgressHUDIcon { None, Success, Error, Info };

// What the shared indicator does with touches: None lets them reach the
// views below; Clear blocks them; Black blocks them and dims the screen.
enum class ProgressHUDMaskType { None, Clear, Black };

// A progress view over a view: a dark rounded box in the middle of the
// view (moved by the offsets) with an indicator and one or two labels. It
// covers the whole view; while userInteractionEnabled (the default) it
// takes the touches there, turned off they pass through to the views below.
//
// showAnimated / hideAnimated apply their end state at once: a hidden HUD
// is off the registry (and, with removeFromSuperViewOnHide, out of its
// superview) right away; completionBlock runs after kAnimationDuration on
// the main loop's clock when animated, at once otherwise.
//
// The class also carries the application's shared indicator (show,
// showSuccess, showError, dismiss…): one HUD on the frontmost window, whose
// activity form stays until dismissed or replaced and whose success, error
// and info forms go after their duration. Every shown HUD, shared or not, is
// listed by visibleHUDs().
class ProgressHUD : public View {
public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kDefaultMessageDuration = 1.5;

    explicit ProgressHUD(const Rect& frame = Rect::zero());
    // A HUD covering `view` (not added).
    static std::shared_ptr<ProgressHUD> forView(const std::shared_ptr<View>& view);
    ~ProgressHUD() override;

    // --- Per view ---
    // A new HUD added to `view` and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost HUD of `view` (removing it from the view); false
    // when there is none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    static int hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated);
    // The topmost HUD among the view's subviews.
    static std::shared_ptr<ProgressHUD> hudForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // Hides after `delay` seconds on the main loop's clock unless shown
    // again (or hidden) before.
    void hideAnimated(bool animated, double delay);
    bool isShown() const { return shown_; }
    void setCompletionBlock(std::function<void()> block) { completion_ = std::move(block); }

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    ProgressHUDIcon icon() const { return icon_; }
    void setIcon(ProgressHUDIcon icon);
    const std::optional<std::string>& labelText() const { return labelText_; }
    void setLabelText(std::optional<std::string> text);
    const std::optional<std::string>& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(std::optional<std::string> text);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    float progress() const { return progress_; }
    void setProgress(float progress);

    Float margin() const { return margin_; }
    void setMargin(Float margin);
    Float xOffset() const { return xOffset_; }
    void setXOffset(Float offset);
    Float yOffset() const { return yOffset_; }
    void setYOffset(Float offset);
    Float opacity() const { return opacity_; }
    void setOpacity(Float opacity);
    const std::optional<Color>& color() const { return color_; }
    void setColor(std::optional<Color> color);
    Float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(Float radius);
    Size minSize() const { return minSize_; }
    void setMinSize(Size size);
    bool isSquare() const { return square_; }
    void setSquare(bool square);
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

    // The box in the HUD's coordinates.
    Rect boxFrame() const { return box_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<Label>& detailsLabel() const { return detailsLabel_; }
    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

    // Every shown HUD, in the order shown.
    static std::vector<std::shared_ptr<ProgressHUD>> visibleHUDs();

    // --- The application's shared indicator ---
    // Activity with an optional status text; stays until dismissed or
    // replaced by another show.
    static void show(std::optional<std::string> status = std::nullopt);
    static void show(std::optional<std::string> status, ProgressHUDMaskType mask);
    // A bar at `progress` (0…1) with an optional status.
    static void showProgress(float progress, std::optional<std::string> status = std::nullopt);
    // Messages that go after `duration` seconds.
    static void showSuccess(std::string text, double duration = kDefaultMessageDuration);
    static void showError(std::string text, double duration = kDefaultMessageDuration);
    static void showInfo(std::string text, double duration = kDefaultMessageDuration);
    static void dismiss();
    static bool isVisible();
    // The shared HUD (created on first use; hidden while not shown).
    static std::shared_ptr<ProgressHUD> shared();
    static ProgressHUDMaskType defaultMaskType();
    static void setDefaultMaskType(ProgressHUDMaskType mask);
    // Hides every HUD and forgets the shared one's settings without running
    // completions (between tests).
    static void reset();

private:
    void rebuildContent();
    void cancelDelayedHide() { ++hideGeneration_; }
    static void presentShared(ProgressHUDMode mode, ProgressHUDIcon icon, std::optional<std::string> status,
                              ProgressHUDMaskType mask, std::optional<double> duration);

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    ProgressHUDIcon icon_ = ProgressHUDIcon::None;
    std::optional<std::string> labelText_;
    std::optional<std::string> detailsText_;
    std::shared_ptr<View> customView_;
    float progress_ = 0;
    Float margin_ = 20;
    Float xOffset_ = 0;
    Float yOffset_ = 0;
    Float opacity_ = 0.8;
    std::optional<Color> color_;
    Float cornerRadius_ = 10;
    Size minSize_;
    bool square_ = false;
    bool dimBackground_ = false;
    bool removeOnHide_ = false;
    bool shown_ = false;
    std::uint64_t hideGeneration_ = 0;
    std::function<void()> completion_;
    Rect box_;

    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<ProgressView> bar_;
    std::shared_ptr<View> iconView_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
};

}  // namespace ui
