/*
 * Searches live view trees for views by text, tag, accessibility data or class name, and works out
 * what of a view shows. Each lookup hands a small visitor to forEach, which takes its starting
 * points from roots(), orders each root's direct subviews front to back and leaves the deeper
 * descent to walk(). The visitor keeps its match in a captured variable and returns false to end
 * the whole search, or true to go on collecting. The static helpers use no finder state. Nothing
 * here runs layout, so a caller that needs current frames or lazily built subviews lays out first,
 * as Driver's class lookups do.
 */
#include "platform/ui/driver/view_finder.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Looks at the view's own flags only. Hidden ancestors are dealt with by walk(), which skips whole
// subtrees, and by the loop in isVisible().
bool showsItself(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// Case-sensitive in both modes. An empty `wanted` is refused for Contains because find() would
// report it in every string; under Exact it equals only an empty string.
bool matches(const std::string& shown, std::string_view wanted, TextMatch match) {
    if (match == TextMatch::Exact) return shown == wanted;
    return !wanted.empty() && shown.find(wanted) != std::string::npos;
}

// Depth first, back to front; false from `visit` stops everything.
bool walk(const std::shared_ptr<View>& view, bool includeHidden,
          const std::function<bool(const std::shared_ptr<View>&)>& visit) {
    if (!view) return true;
    // Returning true skips this subtree but lets the search go on with the siblings; false would
    // end it everywhere.
    if (!includeHidden && !showsItself(*view)) return true;
    if (!visit(view)) return false;
    // A copy: a visit may change the tree.
    const auto subviews = view->subviews();
    for (const auto& subview : subviews)
        if (!walk(subview, includeHidden, visit)) return false;
    return true;
}

}  // namespace

std::vector<std::shared_ptr<View>> ViewFinder::roots() const {
    // A given root is returned unfiltered, even when hidden; forEach makes that check.
    if (root_) return {root_};
    std::vector<std::shared_ptr<View>> out;
    auto windows = Application::shared().windows();
    // The sort must be stable: the reversal below turns each level's existing back-to-front order
    // into front to back, which works only if that order survived.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() > b->windowLevel(); });
    // Within a level the later window lies in front.
    for (auto it = windows.begin(); it != windows.end();) {
        auto end = std::find_if(it, windows.end(),
                                [&](const auto& w) { return w->windowLevel() != (*it)->windowLevel(); });
        // Windows A and B at level 0 and C at level 2, listed A, B, C, are sorted to C, A, B and
        // end as C, B, A.
        std::reverse(it, end);
        it = end;
    }
    for (auto& window : windows) {
        if (!window) continue;
        if (!includeHidden_ && !showsItself(*window)) continue;
        out.push_back(window);
    }
    return out;
}

void ViewFinder::forEach(const std::function<bool(const std::shared_ptr<View>&)>& visit) const {
    for (const auto& root : roots()) {
        // Needed for a finder made with its own root, which roots() does not filter.
        if (!includeHidden_ && !showsItself(*root)) continue;
        if (!visit(root)) return;
        // The root's direct subviews front to back: what lies on top is met
        // first.
        const auto top = root->subviews();
        // Only this level runs in reverse. A root with subviews A (holding A1, A2) and B is
        // visited as root, B, A, A1, A2.
        for (auto it = top.rbegin(); it != top.rend(); ++it)
            if (!walk(*it, includeHidden_, visit)) return;
    }
}

// Compares identity with the immediate parent's own title and image views, so an extra label that
// someone adds to a button still counts as a view in its own right.
bool ViewFinder::isPartOfControl(const View& view) {
    auto parent = view.superview();
    if (!parent) return false;
    if (auto* button = dynamic_cast<const Button*>(parent.get()))
        return button->titleLabel().get() == &view || button->imageView().get() == &view;
    if (auto* tab = dynamic_cast<const TabBarButton*>(parent.get()))
        return tab->titleLabel().get() == &view || tab->imageView().get() == &view;
    return false;
}

// The first type that fits decides, and empty strings are dropped. Order matters to describe(),
// which quotes only the first text.
std::vector<std::string> ViewFinder::textsOf(const View& view) {
    std::vector<std::string> out;
    auto add = [&](const std::string& text) {
        if (!text.empty()) out.push_back(text);
    };
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        // Without this, allByText would list both the button and its inner label for one visible
        // title.
        if (isPartOfControl(view)) return out;
        add(label->attributedText() ? label->attributedText()->string() : label->text());
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        if (auto attributed = button->currentAttributedTitle())
            add(attributed->string());
        else if (auto title = button->currentTitle())
            add(*title);
    } else if (auto* tab = dynamic_cast<const TabBarButton*>(&view)) {
        if (tab->item() && tab->item()->title()) add(*tab->item()->title());
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        add(field->attributedText() ? field->attributedText()->string() : field->text());
        // The placeholder is added even when the field has text: a field holding "Bob" with the
        // placeholder "Name" is found by either.
        if (field->attributedPlaceholder())
            add(field->attributedPlaceholder()->string());
        else if (field->placeholder())
            add(*field->placeholder());
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        add(textView->text());
    } else if (auto* segments = dynamic_cast<const SegmentedControl*>(&view)) {
        for (std::size_t i = 0; i < segments->numberOfSegments(); ++i)
            if (auto title = segments->titleForSegmentAtIndex(i)) add(*title);
    }
    return out;
}

std::string ViewFinder::describe(const View& view) {
    std::string out = view.className();
    const auto texts = textsOf(view);
    if (!texts.empty())
        out += " \"" + texts.front() + "\"";
    else if (view.accessibilityLabel())
        out += " [" + *view.accessibilityLabel() + "]";
    return out;
}

std::shared_ptr<View> ViewFinder::byText(std::string_view text, TextMatch match) const {
    std::shared_ptr<View> found;
    forEach([&](const std::shared_ptr<View>& view) {
        for (const auto& shown : textsOf(*view)) {
            if (matches(shown, text, match)) {
                found = view;
                // Leaves the lambda and, through forEach, the whole search, so the first view in
                // search order wins.
                return false;
            }
        }
        return true;
    });
    return found;
}

std::vector<std::shared_ptr<View>> ViewFinder::allByText(std::string_view text, TextMatch match) const {
    std::vector<std::shared_ptr<View>> out;
    forEach([&](const std::shared_ptr<View>& view) {
        for (const auto& shown : textsOf(*view)) {
            if (matches(shown, text, match)) {
                out.push_back(view);
                // Lists a view once even if several of its texts match, such as segments "Day" and
                // "Day 2" for a Contains search of "Day".
                break;
            }
        }
        return true;
    });
    return out;
}

std::shared_ptr<View> ViewFinder::byTag(int tag) const {
    std::shared_ptr<View> found;
    forEach([&](const std::shared_ptr<View>& view) {
        if (view->tag() == tag) found = view;
        // An empty `found` keeps the search going; the first match turns this false and stops it.
        return !found;
    });
    return found;
}

std::shared_ptr<View> ViewFinder::byAccessibilityLabel(std::string_view label, TextMatch match) const {
    std::shared_ptr<View> found;
    forEach([&](const std::shared_ptr<View>& view) {
        if (view->accessibilityLabel() && matches(*view->accessibilityLabel(), label, match)) found = view;
        return !found;
    });
    return found;
}

std::shared_ptr<View> ViewFinder::byAccessibilityIdentifier(std::string_view identifier) const {
    std::shared_ptr<View> found;
    forEach([&](const std::shared_ptr<View>& view) {
        if (view->accessibilityIdentifier() && *view->accessibilityIdentifier() == identifier) found = view;
        return !found;
    });
    return found;
}

namespace {

// For a class "a::b::Label", both the full name and "Label" match, but "b::Label" does not: a name
// with a namespace must be complete.
bool classNameMatches(const std::string& className, std::string_view wanted) {
    if (className == wanted) return true;
    if (wanted.find("::") != std::string_view::npos) return false;
    const auto colon = className.rfind("::");
    return colon != std::string::npos && std::string_view(className).substr(colon + 2) == wanted;
}

}  // namespace

std::shared_ptr<View> ViewFinder::byClassName(std::string_view name) const {
    std::shared_ptr<View> found;
    forEach([&](const std::shared_ptr<View>& view) {
        if (classNameMatches(view->className(), name)) found = view;
        return !found;
    });
    return found;
}

std::vector<std::shared_ptr<View>> ViewFinder::allByClassName(std::string_view name) const {
    std::vector<std::shared_ptr<View>> out;
    forEach([&](const std::shared_ptr<View>& view) {
        if (classNameMatches(view->className(), name)) out.push_back(view);
        return true;
    });
    return out;
}

std::shared_ptr<Window> ViewFinder::windowOf(const View& view) {
    return std::dynamic_pointer_cast<Window>(view.window());
}

// Checks flags, not geometry: a view scrolled or placed outside the window still counts as visible
// here. visibleRectInWindow answers that other question, and in turn ignores hidden and alpha.
bool ViewFinder::isVisible(const View& view) {
    auto window = windowOf(view);
    if (!window || !showsItself(view)) return false;
    for (auto v = view.superview(); v; v = v->superview())
        if (!showsItself(*v)) return false;
    return true;
}

Rect ViewFinder::visibleRectInWindow(const View& view) {
    auto window = windowOf(view);
    if (!window) return Rect::zero();
    // Converting to a null view gives window coordinates, the common space for the intersections
    // below. An empty optional means nothing is left, and ends the loop early.
    std::optional<Rect> shown = view.convertRectToView(view.bounds(), nullptr);
    for (auto ancestor = view.superview(); ancestor && shown; ancestor = ancestor->superview()) {
        // Ancestors that don't clip let their subviews show outside them, so they don't narrow the
        // result. The window is left to the step after the loop, which applies its bounds whether
        // or not it clips.
        if (!ancestor->clipsToBounds() || ancestor.get() == window.get()) continue;
        shown = shown->intersection(ancestor->convertRectToView(ancestor->bounds(), nullptr));
    }
    // In a window 320 wide, a view 100 wide at x = 250 keeps 70 of its width.
    if (shown) shown = shown->intersection(window->bounds());
    if (!shown || shown->isEmpty()) return Rect::zero();
    return *shown;
}

}  // namespace ui
