#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TableView;
class View;
class ViewController;

// The visible screen as an indented text, one line per thing a person
// would name: the navigation bar's title and buttons, labels, buttons,
// fields (with placeholders), switches, sliders, segments, tables with
// their visible sections and rows, collections, pickers, progress, web
// views, alerts and action sheets with their numbered buttons, HUDs, toasts
// and the keyboard. Plain container views add no line of their own; what
// they hold is indented under the nearest line above it.
//
// Things a command can address get a handle: [b3] buttons (bar buttons,
// back and tab buttons too), [f1] fields, text views and search bars, [l2]
// labels, [s1] switches, [k1] sliders, [g1] segmented controls, [t1]
// tables, [c1] collections, [v1] other scroll views, [p1] pickers, [i1]
// images that take taps or carry an accessibility label, [x1] other views
// with gesture recognisers, [a1] pins and other markers of a map (a map
// lists the streets, water and parks it shows and the user's position).
// A handle stays with its view while the screen (the key window's top
// controller) stays; a new screen numbers afresh.
//
// Windows are listed back to front (the screen first, alerts last); the
// first line names the screen:  screen "Title" (ControllerClass).
class ScreenOutline {
public:
    // Walks the screen now and returns the outline (ending in a newline).
    std::string render();

    // "b3" or "[b3]"; empty when no view of the current screen has it or
    // the view is gone.
    std::shared_ptr<View> viewForHandle(std::string_view handle) const;
    // The handle given to the view by the last render, without brackets.
    std::string handleFor(const View& view) const;
    // The first table / scroll view of the last render, in outline order.
    std::shared_ptr<TableView> firstTable() const;

    // Forgets every handle.
    void reset();

private:
    struct Entry {
        std::weak_ptr<View> view;
        std::string handle;
    };
    class Walker;
    friend class Walker;

    std::string assign(const std::shared_ptr<View>& view, char kind);

    const void* screenKey_ = nullptr;
    std::weak_ptr<ViewController> screen_;
    std::vector<Entry> entries_;
    std::map<char, int> counters_;
    std::vector<std::weak_ptr<TableView>> tables_;
};

}  // namespace ui
