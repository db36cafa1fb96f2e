#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"

namespace ui {

class View;
class Window;

enum class TextMatch {
    // The whole text, as shown.
    Exact,
    // A part of it.
    Contains,
};

// Finds views the way a person looks at the screen: by what they show, by
// class, by tag or by accessibility label.
//
// The screen is searched front first: the visible windows from the highest
// level down (alerts and action sheets, then the key window…); inside a
// window its direct subviews front to back (presented controllers' views,
// overlays and toasts come before what they cover), each subtree in
// document order (depth first, back to front). Hidden views (and their
// subtrees), views of alpha 0 and hidden windows are skipped unless
// `includeHidden` is set. A finder made with a root searches only under it.
//
// The texts a view shows (textsOf): a label's text, a button's title for its
// current state, a field's text and its placeholder, a text view's text, a
// segmented control's segment titles. A button's or tab's own title label is
// not a match of its own: the button is.
class ViewFinder {
public:
    // The whole screen.
    ViewFinder() = default;
    explicit ViewFinder(std::shared_ptr<View> root) : root_(std::move(root)) {}

    ViewFinder& includeHidden(bool include) {
        includeHidden_ = include;
        return *this;
    }

    // The roots searched, front first.
    std::vector<std::shared_ptr<View>> roots() const;
    // Every view searched, in search order; `visit` returning false stops.
    void forEach(const std::function<bool(const std::shared_ptr<View>&)>& visit) const;

    std::shared_ptr<View> byText(std::string_view text, TextMatch match = TextMatch::Exact) const;
    std::vector<std::shared_ptr<View>> allByText(std::string_view text, TextMatch match = TextMatch::Exact) const;
    std::shared_ptr<View> byTag(int tag) const;
    std::shared_ptr<View> byAccessibilityLabel(std::string_view label, TextMatch match = TextMatch::Exact) const;
    std::shared_ptr<View> byAccessibilityIdentifier(std::string_view identifier) const;
    // By className(): "ui::Label", "KQ_HomeView"; a name without a namespace
    // also matches a class of that name in any namespace ("Label").
    std::shared_ptr<View> byClassName(std::string_view name) const;
    std::vector<std::shared_ptr<View>> allByClassName(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> byClass() const {
        std::shared_ptr<T> found;
        forEach([&](const std::shared_ptr<View>& view) {
            found = std::dynamic_pointer_cast<T>(view);
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> allByClass() const {
        std::vector<std::shared_ptr<T>> out;
        forEach([&](const std::shared_ptr<View>& view) {
            if (auto t = std::dynamic_pointer_cast<T>(view)) out.push_back(t);
            return true;
        });
        return out;
    }

    // The texts the view itself shows (see the class comment).
    static std::vector<std::string> textsOf(const View& view);
    // Whether the view is a part of a control that stands for it (a
    // button's title label or image view).
    static bool isPartOfControl(const View& view);

    // `ui::Button "Save"`: the class and the first text it shows (or its
    // accessibility label), for messages and outlines.
    static std::string describe(const View& view);

    // Visible as a person sees it: in a visible window, neither it nor an
    // ancestor hidden or transparent.
    static bool isVisible(const View& view);
    // The part of the view's bounds that shows on its window (clipped by
    // clipping ancestors and the window), in window coordinates; empty
    // when none does.
    static Rect visibleRectInWindow(const View& view);
    static std::shared_ptr<Window> windowOf(const View& view);

private:
    std::shared_ptr<View> root_;
    bool includeHidden_ = false;
};

}  // namespace ui
