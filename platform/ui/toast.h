#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/transient_overlay.h"

namespace ui {

class Label;

enum class ToastPosition { Top, Center, Bottom };

// A short text in a dark rounded box over a view that goes by itself after
// its duration (on the main loop's clock). Touches pass through it. Several
// toasts may show at once; each keeps itself alive until it goes.
class Toast : public TransientOverlay<Toast> {
public:
    static constexpr double kDefaultDuration = 1.5;

    // Shows `text` over `view` (the frontmost window when empty; with no
    // window the toast is only listed). A duration that is not positive
    // keeps it until hide().
    static std::shared_ptr<Toast> show(std::string text, const std::shared_ptr<View>& view = nullptr,
                                       double duration = kDefaultDuration,
                                       ToastPosition position = ToastPosition::Bottom);

    explicit Toast(std::string text, ToastPosition position = ToastPosition::Bottom);

    const std::string& text() const { return text_; }
    ToastPosition position() const { return position_; }
    const std::shared_ptr<Label>& label() const { return label_; }

    // The toasts on screen, oldest first, and their texts.
    static std::vector<std::shared_ptr<Toast>> visibleToasts() { return visible(); }
    static std::vector<std::string> visibleTexts();

    void layoutSubviews() override;

private:
    void placeIn(const View& parent) override;

    std::string text_;
    ToastPosition position_;
    std::shared_ptr<Label> label_;
};

// The one list of the toasts shown, defined beside the class.
template <>
std::vector<std::shared_ptr<Toast>>& TransientOverlay<Toast>::shownList();

}  // namespace ui
