#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/text_view.h"

namespace ui {

class Label;

// A text view that shows a grey placeholder while its text is empty, in its
// own font, where the first line of text would start. Main thread only.
class PlaceholderTextView : public TextView {
public:
    static constexpr Color kPlaceholderColor = Color::rgb(199, 199, 205);

    explicit PlaceholderTextView(const Rect& frame = Rect::zero());
    ~PlaceholderTextView() override;

    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);
    const std::shared_ptr<Label>& placeholderLabel() const { return placeholderLabel_; }
    // Whether the placeholder shows now.
    bool showsPlaceholder() const;

    void setText(std::string text) override;
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void layoutSubviews() override;

private:
    void updatePlaceholder();

    std::shared_ptr<Label> placeholderLabel_;
};

}  // namespace ui
