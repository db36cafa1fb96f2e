#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bitmask.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/layer.h"
#include "platform/ui/responder.h"

namespace ui {

class Event;
class GestureRecognizer;
class View;

// Which of a view's margins and sizes follow its superview's size.
enum class AutoresizingMask : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
UI_BITMASK_OPERATORS(AutoresizingMask)

// How content (an image) is placed in a view's bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` goes inside `bounds` for the mode (aspect
// fill may reach outside the bounds). An empty content size gives the
// bounds for the scaling modes.
Rect rectForContentMode(ContentMode mode, Size contentSize, const Rect& bounds);

enum class AnimationOptions : unsigned {
    None = 0,
    LayoutSubviews = 1 << 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    OverrideInheritedDuration = 1 << 5,
    OverrideInheritedCurve = 1 << 6,
    AllowAnimatedContent = 1 << 7,
    ShowHideTransitionViews = 1 << 8,
    CurveEaseInOut = 0 << 16,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    TransitionNone = 0 << 20,
    TransitionFlipFromLeft = 1 << 20,
    TransitionFlipFromRight = 2 << 20,
    TransitionCurlUp = 3 << 20,
    TransitionCurlDown = 4 << 20,
    TransitionCrossDissolve = 5 << 20,
    TransitionFlipFromTop = 6 << 20,
    TransitionFlipFromBottom = 7 << 20,
};
UI_BITMASK_OPERATORS(AnimationOptions)

// The side of a view controller that a view talks to when it is the
// controller's root view. The controllers layer implements it (a view
// controller derives from Responder and from this); the view makes the
// controller its next responder and tells it about its layout passes and
// window changes.
class ViewControllerLink {
public:
    virtual ~ViewControllerLink() = default;
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillMoveToWindow(View* /*newWindow*/) {}
    virtual void viewDidMoveToWindow() {}
};

// A rectangle of the view tree. Views are held by shared_ptr: a view owns
// its subviews and gesture recognisers; the superview link is a non-owning
// back pointer that the superview clears when it lets go or is destroyed,
// so subviews may be added inside constructors. Main thread only.
//
// Geometry: the frame (in the superview's coordinates) is derived from the
// centre, the bounds' size and the transform, which turns around the
// centre; the bounds' origin shifts the content (scrolling).
//
// Layout: a size change of the bounds applies the subviews' autoresizing
// masks at once and marks the view as needing layout; layoutIfNeeded runs
// layoutSubviews on every marked view of the subtree (the window and the
// test drivers call it before drawing and hit-testing).
//
// Drawing: the renderer walks the tree and, for each visible view, draws
// the background colour, layer contents, draw(), then the subviews, then the
// border. Views that show content of their own override draw().
class View : public Responder {
public:
    explicit View(const Rect& frame = Rect::zero());
    ~View() override;

    // The view's class name as written in the source ("ui::Label",
    // "KQ_HomeView"), for tree dumps.
    std::string className() const;

    // --- Geometry ---
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    virtual void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    virtual void setTransform(const AffineTransform& transform);

    // --- Appearance ---
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color);
    Float alpha() const { return alpha_; }
    virtual void setAlpha(Float alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return layer_.masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    // The own tint, else the nearest ancestor's, else the system blue.
    Color tintColor() const;
    const std::optional<Color>& ownTintColor() const { return tintColor_; }
    virtual void setTintColor(std::optional<Color> color);

    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // --- Identity ---
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant with the tag, depth first in
    // subview order.
    std::shared_ptr<View> viewWithTag(int tag) const;
    template <class T>
    std::shared_ptr<T> viewWithTagAs(int tag) const {
        return std::dynamic_pointer_cast<T>(viewWithTag(tag));
    }
    const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); }
    const std::optional<std::string>& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::optional<std::string> id) { accessibilityIdentifier_ = std::move(id); }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }

    // --- Hierarchy ---
    // Back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Empty when there is none (or while the superview is being built).
    std::shared_ptr<View> superview() const;
    // The root of this view's tree when that root is a window (isWindow()),
    // else empty.
    std::shared_ptr<View> window() const;
    // Windows (the controllers layer) answer true.
    virtual bool isWindow() const { return false; }

    // Adding a view that has another superview moves it. Adding a view to
    // itself or to one of its descendants, or adding nothing, does nothing.
    void addSubview(const std::shared_ptr<View>& view);
    // At `index` of the subviews (clamped to the end).
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    // Next to `sibling`; at the front (above) or the back (below) when
    // `sibling` is not a subview.
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex(std::size_t index1, std::size_t index2);
    // A first responder inside the view is resigned (forced) first.
    void removeFromSuperview();
    // True for the view itself too.
    bool isDescendantOfView(const View* view) const;

    // Hooks, called in this order around a move.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void willMoveToWindow(View* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}

    // --- Resizing and layout ---
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    // Applies the autoresizing mask after the superview's bounds changed size
    // from `oldSuperviewSize`.
    virtual void resizeWithOldSuperviewSize(Size oldSuperviewSize);

    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews on this view and every descendant that needs it,
    // parents before children.
    void layoutIfNeeded();
    // Places the subviews; nothing by default (autoresizing has already
    // run).
    virtual void layoutSubviews() {}

    // The size the view would like within `size` (a non-positive or kFloatMax
    // component means no limit); the current size by default.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    virtual void sizeToFit();

    // --- Drawing ---
    // Draws the view's own content in its own coordinate space, where the
    // visible part is bounds() (whose origin is the scroll offset: the
    // renderer translates by −bounds().origin before calling it and before
    // drawing the subviews); `rect` is the part to draw, normally bounds().
    // Nothing by default.
    virtual void draw(Canvas& canvas, const Rect& rect);
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    // The renderer calls this after it drew the view.
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // --- Coordinates ---
    // Between this view's coordinates and `view`'s; nullptr: the root of
    // this view's tree (the window).
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // --- Events ---
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // The deepest visible, interactive view under `point` (this view's
    // coordinates): none when this view is hidden, has alpha below 0.01,
    // takes no user interaction or does not contain the point; subviews are
    // tried front to back.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr);
    virtual bool pointInside(Point point, const Event* event = nullptr) const;

    // Gesture recognisers (owned by the view).
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recogniser attached to this view begins.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    // Asked of the view a touch hit before a recogniser that receives the
    // touch begins: true keeps that recogniser from beginning. Controls use
    // it so that their own tap wins over a tap recogniser of a superview.
    virtual bool preventsGestureRecognizer(const GestureRecognizer& /*recognizer*/) const { return false; }

    // Resigns the first responder when it is this view or inside it. With
    // `force` it resigns whatever its delegate says. True when nothing in the
    // view is first responder afterwards.
    bool endEditing(bool force);

    // --- Controller link ---
    // Set by the controllers layer on a controller's root view.
    void setViewController(std::weak_ptr<ViewControllerLink> controller) { controller_ = std::move(controller); }
    std::shared_ptr<ViewControllerLink> viewController() const { return controller_.lock(); }

    std::shared_ptr<Responder> nextResponder() const override;

    // --- Animations ---
    // The end state is applied at once: `animations` runs synchronously and
    // `completion(true)` runs after delay + duration on the main run loop's
    // clock.
    using AnimationBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;
    static void animate(double duration, const AnimationBlock& animations, CompletionBlock completion = {});
    static void animate(double duration, double delay, AnimationOptions options, const AnimationBlock& animations,
                        CompletionBlock completion = {});
    static void animate(double duration, double delay, Float springDamping, Float initialVelocity,
                        AnimationOptions options, const AnimationBlock& animations, CompletionBlock completion = {});
    // A transition of one view's content: the same timing as animate().
    static void transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                           const AnimationBlock& animations, CompletionBlock completion = {});
    // Replaces `from` by `to` in from's superview (at its place), or with
    // ShowHideTransitionViews hides `from` and shows `to`.
    static void transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to,
                                   double duration, AnimationOptions options, CompletionBlock completion = {});
    static void performWithoutAnimation(const AnimationBlock& actions);
    // Told the duration and delay of every animation as it starts (tests
    // read animation timings through it, as no frames are drawn); empty to
    // stop. Main thread.
    using AnimationListener = std::function<void(double duration, double delay)>;
    static void setAnimationListener(AnimationListener listener);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // True while an animations block runs.
    static bool isInAnimationBlock();

protected:
    // The view as a shared_ptr; empty during construction.
    std::shared_ptr<View> self() const { return sharedAs<View>(); }
    // Called after the bounds changed size (autoresizing already applied).
    virtual void boundsSizeDidChange(Size /*oldSize*/) {}

private:
    friend class GestureRecognizer;

    void setBoundsSize(Size size);
    void detachSubview(std::size_t index);
    void attachSubview(const std::shared_ptr<View>& view, std::size_t index);
    void notifyWillMoveToWindow(View* newWindow);
    void notifyDidMoveToWindow();
    View* rootView() const;
    View* windowView() const;
    // Maps a point of this view to its superview's coordinates and back.
    Point toSuperview(Point p) const;
    Point fromSuperview(Point p) const;

    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<ViewControllerLink> controller_;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;

    Color backgroundColor_ = Color::clear();
    Float alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    Layer layer_;

    int tag_ = 0;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityIdentifier_;
    bool accessibilityElement_ = false;

    AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;

    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
};

}  // namespace ui
