#pragma once

#include <memory>

#include "platform/ui/event.h"
#include "platform/ui/view.h"

namespace ui {

// Touch handling of a cell that hands its touches to the list owning it: the
// list highlights on touch-down, and on lift takes a tap when the touch began
// on this cell and lifted inside it, a cancel otherwise. A cell no list owns
// handles touches as a plain view. The list's hooks are private to its cells,
// so each cell passes them in as member pointers.
template <class Cell, class Owner>
class ListCellTouches {
public:
    using Hook = void (Owner::*)(Cell&);
    struct Hooks {
        Hook began;
        Hook tapped;
        Hook cancelled;
    };

    // `touchDown` is the cell's own flag: set while a touch that began on it
    // is live, cleared when it ends, is cancelled or the cell is reused.
    ListCellTouches(Cell& cell, std::shared_ptr<Owner> owner, bool& touchDown, Hooks hooks)
        : cell_(cell), owner_(std::move(owner)), touchDown_(touchDown), hooks_(hooks) {}

    void began(const TouchSet& touches, const Event& event) {
        if (!owner_) {
            cell_.View::touchesBegan(touches, event);
            return;
        }
        touchDown_ = true;
        call(hooks_.began);
    }

    void moved(const TouchSet& touches, const Event& event) {
        if (!owner_) cell_.View::touchesMoved(touches, event);
    }

    void ended(const TouchSet& touches, const Event& event) {
        if (!owner_) {
            cell_.View::touchesEnded(touches, event);
            return;
        }
        if (!touchDown_) return;
        touchDown_ = false;
        bool inside = true;
        if (!touches.empty() && touches.front())
            inside = cell_.pointInside(touches.front()->locationInView(&cell_), &event);
        call(inside ? hooks_.tapped : hooks_.cancelled);
    }

    void cancelled(const TouchSet& touches, const Event& event) {
        if (!owner_) {
            cell_.View::touchesCancelled(touches, event);
            return;
        }
        touchDown_ = false;
        call(hooks_.cancelled);
    }

private:
    void call(Hook hook) { ((*owner_).*hook)(cell_); }

    Cell& cell_;
    std::shared_ptr<Owner> owner_;
    bool& touchDown_;
    Hooks hooks_;
};

}  // namespace ui
