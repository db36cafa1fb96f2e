#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/password/zod_oze_password_view.h"

namespace ui {
class Label;
}

// What the payment-password screens share: their title, the prompt over
// the six boxes, the boxes with the keyboard raised at load, the back
// button, and the entry dropped when the screen goes. Subclasses take the
// complete entry. Main thread only.
class YPPasswordEntryVC : public KQ_BaseViewController, public ZodOzePasswordComplete {
public:
    YPPasswordEntryVC(std::string title, std::string prompt);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<ZodOzePasswordView>& YPPasswordView() const { return passwordView_; }
    const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }

protected:
    // The back button's action (default: back).
    virtual void backClick() { back(); }
    // Pushes the next screen on this one's navigation stack.
    void pushNext(const std::shared_ptr<ui::ViewController>& next);

private:
    std::string title_;
    std::string prompt_;
    std::shared_ptr<ZodOzePasswordView> passwordView_;
    std::shared_ptr<ui::Label> promptLabel_;
};
