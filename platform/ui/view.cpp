/*
 * Keeps the view tree and its geometry, and runs layout, hit testing and coordinate conversion
 * over it. Centre, bounds and transform are stored; the frame is worked out from them, and size
 * changes pass through setBoundsSize, which resizes subviews and asks for layout. Parents own
 * their children in subviews_, while children point back with a raw superview_, so attachSubview
 * and removeFromSuperview change both ends together and call the hooks around that. Walks that
 * call hooks on subviews run over a copy of the list.
 */
#include "platform/ui/view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"

namespace ui {

namespace {

constexpr Color kDefaultTint = Color::rgb(0, 122, 255);

bool isFinite(Float v) { return std::isfinite(v); }

}  // namespace

// The result may reach outside the bounds. Content of 100x50 in bounds of 200x200 has ratios 2 and
// 4: fit takes 2 and gives 200x100 at y 50, fill takes 4 and gives 400x200 at x -100.
Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds) {
    const Float bw = bounds.width(), bh = bounds.height();
    const Float cw = content.width, ch = content.height;
    const bool noContent = cw <= 0 || ch <= 0;
    auto centred = [&](Float w, Float h) { return Rect{bounds.minX() + (bw - w) / 2, bounds.minY() + (bh - h) / 2, w, h}; };
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return bounds.standardized();
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // Guards the divisions below against empty content.
            if (noContent) return bounds.standardized();
            const Float sx = bw / cw, sy = bh / ch;
            const Float s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return centred(cw * s, ch * s);
        }
        case ContentMode::Center:
            return centred(cw, ch);
        case ContentMode::Top:
            return {bounds.minX() + (bw - cw) / 2, bounds.minY(), cw, ch};
        case ContentMode::Bottom:
            return {bounds.minX() + (bw - cw) / 2, bounds.maxY() - ch, cw, ch};
        case ContentMode::Left:
            return {bounds.minX(), bounds.minY() + (bh - ch) / 2, cw, ch};
        case ContentMode::Right:
            return {bounds.maxX() - cw, bounds.minY() + (bh - ch) / 2, cw, ch};
        case ContentMode::TopLeft:
            return {bounds.minX(), bounds.minY(), cw, ch};
        case ContentMode::TopRight:
            return {bounds.maxX() - cw, bounds.minY(), cw, ch};
        case ContentMode::BottomLeft:
            return {bounds.minX(), bounds.maxY() - ch, cw, ch};
        case ContentMode::BottomRight:
            return {bounds.maxX() - cw, bounds.maxY() - ch, cw, ch};
    }
    return bounds.standardized();
}

View::View(const Rect& frame) {
    const Rect f = frame.standardized();
    center_ = f.center();
    bounds_ = Rect{0, 0, f.width(), f.height()};
}

// Subviews and recognisers may be held elsewhere and outlive this view, so their raw back pointers
// are cleared.
View::~View() {
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->view_ = nullptr;
}

// Gives the name of the dynamic type, so subclasses need no override. The demangler allocates its
// result with malloc, hence the free; if it fails, the mangled name is used.
std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

// --- Geometry ---

Rect View::frame() const {
    // The bounds are laid around the origin, transformed, then moved to the centre. With bounds of
    // 100x40, a scale of 2 and centre (50, 50), the frame is 200x80 at (-50, 10).
    const Float w = bounds_.width(), h = bounds_.height();
    if (transform_.isIdentity()) return {center_.x - w / 2, center_.y - h / 2, w, h};
    return transform_.apply(Rect{-w / 2, -h / 2, w, h}).offset(center_.x, center_.y);
}

// The inverse of frame(): under a scale of 2, a frame of 200x80 sets bounds of 100x40. Under a
// rotation only the position is taken over. A frame with NaN or infinity is ignored whole.
void View::setFrame(const Rect& frame) {
    const Rect f = frame.standardized();
    if (!isFinite(f.origin.x) || !isFinite(f.origin.y) || !isFinite(f.size.width) || !isFinite(f.size.height))
        return;
    Size size = f.size;
    if (!transform_.isIdentity()) {
        // Only a pure scale can be undone; otherwise the size stays.
        if (transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0)
            size = {f.width() / std::fabs(transform_.a), f.height() / std::fabs(transform_.d)};
        else
            size = bounds_.size;
    }
    // The transform's translation moves the frame, not the centre.
    center_ = {f.midX() - (transform_.isIdentity() ? 0 : transform_.tx),
               f.midY() - (transform_.isIdentity() ? 0 : transform_.ty)};
    // Comes after the centre is set, because this call runs subview resizing and
    // boundsSizeDidChange, which may read the frame.
    setBoundsSize(size);
}

// The centre stays, so a new size grows the frame on both sides: going from width 100 to 120
// around centre x 50 moves the left edge from 0 to -10. A new origin shifts the content without
// moving the view.
void View::setBounds(const Rect& bounds) {
    const Rect b = bounds.standardized();
    if (!isFinite(b.origin.x) || !isFinite(b.origin.y) || !isFinite(b.size.width) || !isFinite(b.size.height))
        return;
    if (b.origin != bounds_.origin) {
        bounds_.origin = b.origin;
        setNeedsLayout();
        setNeedsDisplay();
    }
    setBoundsSize(b.size);
}

void View::setCenter(Point center) {
    if (!isFinite(center.x) || !isFinite(center.y)) return;
    center_ = center;
}

void View::setTransform(const AffineTransform& transform) { transform_ = transform; }

void View::setBoundsSize(Size size) {
    // An unchanged size ends here, so setting the same frame during layout does not ask for layout
    // again.
    if (size == bounds_.size) return;
    const Size old = bounds_.size;
    // Stored before the subviews are resized, as they read the new size from their superview and
    // get only the old one as argument.
    bounds_.size = size;
    if (autoresizesSubviews_) {
        auto subviews = subviews_;
        for (auto& subview : subviews) subview->resizeWithOldSuperviewSize(old);
    }
    setNeedsLayout();
    setNeedsDisplay();
    boundsSizeDidChange(old);
}

void View::resizeWithOldSuperviewSize(Size oldSize) {
    if (!superview_ || autoresizingMask_ == AutoresizingMask::None) return;
    const Size newSize = superview_->bounds_.size;
    Rect f = frame();

    // The change is shared among the flexible parts in proportion to their
    // current lengths (equally when they are all 0).
    auto axis = [](Float& position, Float& length, Float oldSuper, Float newSuper, bool flexMin, bool flexLength,
                   bool flexMax) {
        // Example: the superview goes from 100 to 200, the child sits at 20 with length 50, and
        // length and far margin are flexible. The total is 50 + 30 = 80, so the length grows by
        // 100 * 50 / 80 = 62.5 to 112.5. The far margin is never stored; it takes the remaining
        // 37.5 by itself.
        const Float delta = newSuper - oldSuper;
        const int flexible = int(flexMin) + int(flexLength) + int(flexMax);
        if (delta == 0 || flexible == 0) return;
        const Float minMargin = position;
        const Float maxMargin = oldSuper - position - length;
        const Float total = (flexMin ? minMargin : 0) + (flexLength ? length : 0) + (flexMax ? maxMargin : 0);
        Float dMin = 0, dLength = 0;
        if (total > 0) {
            if (flexMin) dMin = delta * minMargin / total;
            if (flexLength) dLength = delta * length / total;
        } else {
            if (flexMin) dMin = delta / flexible;
            if (flexLength) dLength = delta / flexible;
        }
        position += dMin;
        length = std::max<Float>(0, length + dLength);
    };
    const auto m = autoresizingMask_;
    axis(f.origin.x, f.size.width, oldSize.width, newSize.width, hasAny(m, AutoresizingMask::FlexibleLeftMargin),
         hasAny(m, AutoresizingMask::FlexibleWidth), hasAny(m, AutoresizingMask::FlexibleRightMargin));
    axis(f.origin.y, f.size.height, oldSize.height, newSize.height, hasAny(m, AutoresizingMask::FlexibleTopMargin),
         hasAny(m, AutoresizingMask::FlexibleHeight), hasAny(m, AutoresizingMask::FlexibleBottomMargin));
    // Through setFrame, so that a changed size is passed on to this view's own subviews.
    setFrame(f);
}

// --- Appearance ---

void View::setBackgroundColor(const Color& color) {
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setAlpha(Float alpha) {
    // Has to come before the clamp, which would let NaN through, since every comparison with it is
    // false.
    if (std::isnan(alpha)) alpha = 0;
    alpha_ = std::clamp<Float>(alpha, 0, 1);
}

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

// The nearest colour up the chain wins. It is looked up on each call, so a change on an ancestor
// needs no copying down.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return kDefaultTint;
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    setNeedsDisplay();
}

// --- Identity ---

std::shared_ptr<View> View::viewWithTag(int tag) const {
    // Tests the view itself, then its subviews depth first in list order, so among equal tags the
    // first one met is returned.
    if (tag_ == tag) return self();
    for (const auto& subview : subviews_)
        if (auto found = subview->viewWithTag(tag)) return found;
    return nullptr;
}

// --- Hierarchy ---

std::shared_ptr<View> View::superview() const { return superview_ ? superview_->self() : nullptr; }

// A view without a superview is its own root. The pointer carries no ownership.
View* View::rootView() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return const_cast<View*>(v);
}

View* View::windowView() const {
    View* root = rootView();
    return root->isWindow() ? root : nullptr;
}

std::shared_ptr<View> View::window() const {
    View* w = windowView();
    return w ? w->self() : nullptr;
}

// A view counts as its own descendant; removeFromSuperview and endEditing rely on this when the
// view itself is first responder.
bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

// Top down: this view, its controller, then the subviews. `newWindow` is null when the tree leaves
// its window.
void View::notifyWillMoveToWindow(View* newWindow) {
    willMoveToWindow(newWindow);
    if (auto vc = viewController()) vc->viewWillMoveToWindow(newWindow);
    auto subviews = subviews_;
    for (auto& subview : subviews) subview->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    if (auto vc = viewController()) vc->viewDidMoveToWindow();
    auto subviews = subviews_;
    for (auto& subview : subviews) subview->notifyDidMoveToWindow();
}

void View::attachSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Putting an ancestor under its own descendant would close a loop, and the walks up superview_
    // would never end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    std::shared_ptr<View> keep = view;
    View* oldSuperview = view->superview_;
    if (oldSuperview == this) {
        // Only the order changes.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        if (it != subviews_.end()) subviews_.erase(it);
        // The index counts the list without the view: moving A to 1 in [A, B, C] gives [B, A, C].
        // Indices past the end are clamped to it.
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
        setNeedsLayout();
        return;
    }
    // Both windows are read before any link changes. A move within one window, or between two
    // trees without one, sends no window notices.
    View* oldWindow = view->windowView();
    View* newWindow = windowView();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    // The view goes straight from one parent to the other instead of through removeFromSuperview,
    // so a first responder inside it is not resigned here.
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(*view);
        auto& siblings = oldSuperview->subviews_;
        auto it = std::find(siblings.begin(), siblings.end(), view);
        if (it != siblings.end()) siblings.erase(it);
        oldSuperview->setNeedsLayout();
    }
    // Both ends of the link are set before the "did" hooks run, so these see the finished tree.
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(*view);
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    // A view that is already a child is taken out before it goes in again, so the last place is
    // then one lower.
    const bool mine = view && view->superview_ == this;
    attachSubview(view, mine ? subviews_.size() - 1 : subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attachSubview(view, index); }

namespace {

// The sibling's index in `list` once `view` is taken out of it, or nothing.
std::optional<std::size_t> indexWithout(const std::vector<std::shared_ptr<View>>& list, const View* view,
                                        const View* sibling) {
    // With [A, B, C], view A and sibling C the answer is 1, the index attachSubview expects after
    // it has removed A.
    std::size_t i = 0;
    for (const auto& v : list) {
        if (v.get() == view) continue;
        if (v.get() == sibling) return i;
        ++i;
    }
    return std::nullopt;
}

}  // namespace

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view || view == sibling) return;
    const auto index = indexWithout(subviews_, view.get(), sibling.get());
    const bool mine = view->superview_ == this;
    const std::size_t end = mine ? subviews_.size() - 1 : subviews_.size();
    // One past the sibling is just above it, as later entries lie in front. If the sibling is not
    // a subview here, the view goes to the very front.
    attachSubview(view, index ? *index + 1 : end);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view || view == sibling) return;
    const auto index = indexWithout(subviews_, view.get(), sibling.get());
    // Taking the sibling's index pushes the sibling up by one. An unknown sibling sends the view
    // to the very back.
    attachSubview(view, index ? *index : 0);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Rotating keeps the order of the others: bringing A forward in [A, B, C] gives [B, C, A]. No
    // hierarchy hooks run, as the parent stays the same.
    std::rotate(it, it + 1, subviews_.end());
    setNeedsLayout();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    setNeedsLayout();
}

void View::exchangeSubviewAtIndex(std::size_t index1, std::size_t index2) {
    if (index1 >= subviews_.size() || index2 >= subviews_.size()) return;
    std::swap(subviews_[index1], subviews_[index2]);
    setNeedsLayout();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The parent's list may hold the last reference, and the hooks after the erase still need the
    // view.
    std::shared_ptr<View> keep = self();
    auto& keyboard = Keyboard::shared();
    // The keyboard is let go while the view is still in the tree, since the descendant test walks
    // superview_. The first responder need not be a view, hence the cast.
    if (auto first = keyboard.firstResponder()) {
        auto* firstView = dynamic_cast<View*>(first.get());
        if (firstView && firstView->isDescendantOfView(this)) keyboard.resign(*first, true);
    }
    if (superview_ != parent) return;  // a hook moved it meanwhile
    // The "will" hooks run while the old parent is still linked, the "did" hooks once superview_
    // is null. Window notices go out only if there was a window to leave.
    View* oldWindow = windowView();
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    parent->willRemoveSubview(*this);
    auto& siblings = parent->subviews_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    if (it != siblings.end()) siblings.erase(it);
    superview_ = nullptr;
    if (oldWindow) notifyDidMoveToWindow();
    didMoveToSuperview();
    parent->setNeedsLayout();
}

// --- Layout ---

void View::setNeedsLayout() { needsLayout_ = true; }

void View::layoutIfNeeded() {
    std::shared_ptr<View> keep = self();
    if (needsLayout_) {
        // Cleared before the layout runs, so a setNeedsLayout made during it stays marked for the
        // next pass instead of being lost.
        needsLayout_ = false;
        auto vc = viewController();
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    // Goes down even when this view needed nothing, because setNeedsLayout marks only the view
    // itself and not its ancestors. The parent comes first, since its layout may resize the
    // subviews and so mark them.
    auto subviews = subviews_;
    for (auto& subview : subviews) subview->layoutIfNeeded();
}

// Ignores the offered size and returns the present one, so sizeToFit leaves an untransformed view
// unchanged unless a subclass overrides this.
Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
    const Size size = sizeThatFits(bounds_.size);
    const Rect f = frame();
    setFrame({f.origin, size});
}

void View::draw(Canvas&, const Rect&) {}

// --- Coordinates ---

Point View::toSuperview(Point p) const {
    // The middle of the bounds maps to the centre. With bounds of 100x100 at origin (0, 100) and
    // centre (50, 50), the point (10, 110) lies (-40, -40) from the middle and so maps to (10,
    // 10).
    const Point anchor{bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2};
    const Point q{p.x - anchor.x, p.y - anchor.y};
    const Point t = transform_.isIdentity() ? q : transform_.apply(q);
    return {center_.x + t.x, center_.y + t.y};
}

Point View::fromSuperview(Point p) const {
    const Point anchor{bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2};
    Point q{p.x - center_.x, p.y - center_.y};
    if (!transform_.isIdentity()) {
        // A transform with no inverse, such as a scale of 0, is left out and only the offset is
        // undone.
        if (auto inverse = transform_.invert()) q = inverse->apply(q);
    }
    return {q.x + anchor.x, q.y + anchor.y};
}

Point View::convertPointToView(Point point, const View* view) const {
    Point p = point;
    // Climbs to the root, whose own centre and transform are not applied. A null `view` asks for
    // these root coordinates; otherwise the way down undoes each step, outermost view first. Views
    // of different trees are treated as if their roots shared one coordinate space.
    for (const View* v = this; v->superview_; v = v->superview_) p = v->toSuperview(p);
    if (!view) return p;
    // Down from the root to `view`.
    std::vector<const View*> chain;
    for (const View* v = view; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

Point View::convertPointFromView(Point point, const View* view) const {
    if (!view) return rootView() == this ? point : rootView()->convertPointToView(point, this);
    return view->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    const Rect r = rect.standardized();
    // All four corners are needed, as a rotation can make any of them the outermost. The result is
    // the upright box around them: a 10x10 square turned by 45 degrees gives about 14.1x14.1.
    const Point corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    Float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Point p = convertPointToView(corners[i], view);
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        } else {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    if (!view) return rootView()->convertRectToView(rect, this);
    return view->convertRectToView(rect, this);
}

// --- Events ---

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // Any of these hides the whole subtree from touches, not just this view.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // Comes before the subviews, so a part of a subview that sticks out of this view gets no
    // touches unless pointInside is overridden. The event may be null, as TouchDispatcher passes
    // none.
    if (!pointInside(point, event)) return nullptr;
    // From the last subview to the first, so the one in front wins where they overlap.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const std::shared_ptr<View> subview = *it;
        if (auto hit = subview->hitTest(subview->fromSuperview(point), event)) return hit;
    }
    return self();
}

bool View::pointInside(Point point, const Event*) const { return bounds_.contains(point); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Adding to the same view again changes nothing and keeps the recogniser's place. That order
    // matters, as TouchDispatcher lists and calls recognisers in it.
    if (!recognizer || recognizer->view_ == this) return;
    // A recogniser belongs to one view at a time, so it leaves the old view's list first.
    if (recognizer->view_) {
        auto& old = recognizer->view_->recognizers_;
        old.erase(std::remove(old.begin(), old.end(), recognizer), old.end());
    }
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    recognizer->view_ = nullptr;
    recognizers_.erase(it);
}

// True also when there was nothing to end: no first responder, one that is not a view, or one
// outside this tree. Otherwise the answer is the keyboard's, which may depend on `force`.
bool View::endEditing(bool force) {
    auto& keyboard = Keyboard::shared();
    auto first = keyboard.firstResponder();
    if (!first) return true;
    auto* firstView = dynamic_cast<View*>(first.get());
    if (!firstView || !firstView->isDescendantOfView(this)) return true;
    return keyboard.resign(*first, force);
}

std::shared_ptr<Responder> View::nextResponder() const {
    // The controller comes between its view and the superview in the chain, but only if it is a
    // Responder itself; otherwise the superview follows directly.
    if (auto vc = viewController())
        if (auto responder = std::dynamic_pointer_cast<Responder>(vc)) return responder;
    return superview();
}

}  // namespace ui
