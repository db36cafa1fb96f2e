#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// A dimmed overlay with a white panel, shown on the application's key
// window above every screen. Main thread only.
class ZodOzeAlertView : public ui::View {
public:
    static constexpr ui::Float kPanelHeight = 170;

    explicit ZodOzeAlertView(const ui::Rect& frame, ui::Float panelHeight = kPanelHeight);

    const std::shared_ptr<ui::View>& YPWhitePart() const { return whitePart_; }
    // The close button; the base leaves it empty.
    const std::shared_ptr<ui::Button>& YPCancelBtn() const { return cancelBtn_; }

    // Adds the overlay to the key window (nothing without one).
    void show();

protected:
    std::shared_ptr<ui::Button> cancelBtn_;

private:
    std::shared_ptr<ui::View> whitePart_;
};

// The "银行卡认证" prompt over the whole screen: the text, "下一步" (its
// action is the caller's, which removes the prompt when it leads on) and a
// close button that removes it.
class YPAddTipView : public ZodOzeAlertView {
public:
    static constexpr ui::Float kPanelHeight = 200;
    static constexpr const char* kCloseImage = "ZodOze_03";

    static std::shared_ptr<YPAddTipView> initWithString(const std::string& text);
    explicit YPAddTipView(const std::string& text);

    const std::shared_ptr<ui::Button>& YPNextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return bodyLabel_; }
    void removeClick() { removeFromSuperview(); }

private:
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Label> bodyLabel_;
};
