#pragma once

#include <memory>

#include "platform/ui/text_field.h"

// Stands in for a screen wherever a registration needs a shared owner while
// the screen is still being built (its view loads inside the constructor, so
// it is not yet owned by a shared_ptr): the fields' delegate (return ends
// editing) and the owner of the controls' actions. Owned by the screen
// alone, so every registration dies with it; the screen detaches it in its
// destructor. Main thread only.
template <class Screen>
class ConstructionRelay : public ui::TextFieldDelegate {
public:
    explicit ConstructionRelay(Screen* screen) : screen_(screen) {}
    void detach() { screen_ = nullptr; }
    // The screen, held for the length of a call; none once it is going.
    std::shared_ptr<Screen> screen() const {
        return screen_ ? screen_->template sharedAs<Screen>() : nullptr;
    }

    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }

private:
    Screen* screen_;
};
