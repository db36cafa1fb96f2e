#pragma once

#include <memory>
#include <vector>

namespace ui {

class Event;
class Touch;
class View;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// An object that can take part in event handling: views, and the view
// controllers of the controllers layer. Responders are held by shared_ptr;
// becoming the first responder needs that (a responder not owned by a
// shared_ptr cannot become it).
//
// The first responder is one per process and is tracked by ui::Keyboard
// (keyboard.h): becoming it makes the previous one resign first; a text
// input as first responder shows the keyboard.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The next link of the responder chain: for a view its view controller
    // when it is a controller's root view, else its superview; nothing by
    // default.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // First responder. becomeFirstResponder fails (false) when this cannot
    // become it or the current one refuses to resign; resignFirstResponder
    // fails when canResignFirstResponder says no, and succeeds at once when
    // this is not the first responder.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    // Asked before an unforced resign (text inputs ask their delegates).
    virtual bool canResignFirstResponder() { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Input: whether the keyboard shows while this is the first responder,
    // and the views that go with it.
    virtual bool wantsKeyboard() const { return false; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    virtual std::shared_ptr<View> inputView() const { return nullptr; }

    // Touches, delivered by ui::TouchDispatcher to the view that was hit. The
    // defaults pass them on to the next responder, so a view that does not
    // handle touches lets its controller or superview see them.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // This object as a shared_ptr of a derived type; empty while it is not
    // owned by a shared_ptr (during construction) or is not a T.
    template <class T = Responder>
    std::shared_ptr<T> sharedAs() const {
        return std::dynamic_pointer_cast<T>(std::const_pointer_cast<Responder>(weak_from_this().lock()));
    }

protected:
    friend class Keyboard;
    // Called by the keyboard right after this became the first responder and
    // right after it stopped being it (the keyboard notifications follow).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
