#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/bitmask.h"
#include "platform/ui/view.h"

namespace ui {

// The state of a control, as a set: Normal is the empty set.
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
    Focused = 1 << 3,
    Application = 0x00FF0000,
    Reserved = 0xFF000000,
};
UI_BITMASK_OPERATORS(ControlState)

enum class ControlEvents : std::uint32_t {
    None = 0,
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x00000FFF,
    AllEditingEvents = 0x000F0000,
    ApplicationReserved = 0x0F000000,
    SystemReserved = 0xF0000000,
    AllEvents = 0xFFFFFFFF,
};
UI_BITMASK_OPERATORS(ControlEvents)

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events and sends them to its
// targets: buttons, switches, sliders, text fields…
//
// Touch tracking (one touch): touch-down highlights the control and sends
// TouchDown (TouchDownRepeat for a repeated tap); moves send
// TouchDragInside/Outside/Enter/Exit, with "inside" meaning within 70 points
// of the bounds; lift-off sends TouchUpInside or TouchUpOutside;
// cancellation sends TouchCancel. A disabled control passes its touches on
// to the next responder and sends nothing.
class Control : public View {
public:
    // An action gets the control that sent it.
    using Action = std::function<void(Control& sender)>;
    using PlainAction = std::function<void()>;
    using ActionId = std::uint64_t;

    explicit Control(const Rect& frame = Rect::zero());

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Highlighted, Disabled and Selected from the three flags.
    ControlState state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Target-action. An action added with an owner is sent only while the
    // owner lives (and is dropped once it is gone); one added without runs
    // for as long as it stays registered. Actions run in the order added.
    template <class T>
    ActionId addTarget(const std::shared_ptr<T>& owner, Action action, ControlEvents events) {
        return addEntry(std::weak_ptr<const void>(owner), static_cast<const void*>(owner.get()), true,
                        std::move(action), events);
    }
    template <class T>
    ActionId addTarget(const std::shared_ptr<T>& owner, PlainAction action, ControlEvents events) {
        return addTarget(owner, wrap(std::move(action)), events);
    }
    ActionId addAction(Action action, ControlEvents events);
    ActionId addAction(PlainAction action, ControlEvents events);
    // Removes the owner's actions for the events (every action for them when
    // owner is null); an action registered for more events stays for the
    // others.
    void removeTarget(const void* owner, ControlEvents events = ControlEvents::AllEvents);
    void removeAction(ActionId id);
    // The events that have a live action.
    ControlEvents allControlEvents() const;
    bool hasActions(ControlEvents events) const;

    // Sends the actions registered for any of the events, in order.
    virtual void sendActionsForControlEvents(ControlEvents events);

    // Tracking hooks. beginTracking returning false ends the tracking at
    // once (no continue/end calls follow).
    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // An enabled control keeps single-tap recognisers of other views from
    // beginning on its touches.
    bool preventsGestureRecognizer(const GestureRecognizer& recognizer) const override;

protected:
    // The margin around the bounds that still counts as inside while
    // tracking.
    static constexpr Float kTrackingMargin = 70;
    bool isInsideForTracking(const Touch& touch) const;
    // State changed (enabled, selected or highlighted); redraw by default.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Entry {
        ActionId id = 0;
        std::weak_ptr<const void> owner;
        const void* ownerKey = nullptr;
        bool hasOwner = false;
        Action action;
        ControlEvents events = ControlEvents::None;
    };
    ActionId addEntry(std::weak_ptr<const void> owner, const void* key, bool hasOwner, Action action,
                      ControlEvents events);
    static Action wrap(PlainAction action);

    std::vector<Entry> entries_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::weak_ptr<Touch> trackedTouch_;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
