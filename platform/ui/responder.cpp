/*
 * Forwards first-responder requests to the shared Keyboard, which holds the only record of who is
 * first, and passes unhandled touches one link up the chain until no next responder is left.
 */
#include "platform/ui/responder.h"

#include "platform/ui/keyboard.h"

namespace ui {

// Passes the raw pointer because weak_from_this() has already expired in a destructor, so the
// keyboard could not be handed a shared_ptr here.
Responder::~Responder() { Keyboard::responderDestroyed(this); }

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto self = weak_from_this().lock();
    if (!self) return false;
    return Keyboard::shared().makeFirstResponder(self);
}

bool Responder::resignFirstResponder() { return Keyboard::shared().resign(*this, false); }

bool Responder::isFirstResponder() const { return Keyboard::shared().firstResponder().get() == this; }

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace ui
