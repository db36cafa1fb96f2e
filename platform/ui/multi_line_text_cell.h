#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_view.h"

namespace ui {

class Label;

// A table cell around one editable multi-line text view that grows with
// its text, with a placeholder shown while the text is empty. Its height is
// the height of the text laid out at the text view's width plus the text
// view's insets, at least minimumHeight(); the owner makes the row that
// high. Whenever the text changes (typing, pasting, setText) the owner
// hears the new text, and whenever the height changes the new height.
// Main thread only.
class MultiLineTextCell : public TableViewCell, public TextViewDelegate {
public:
    using TextChanged = std::function<void(const std::string& text)>;
    using HeightChanged = std::function<void(Float height)>;

    static constexpr Float kDefaultMinimumHeight = 44;
    static constexpr Float kSideInset = 10;

    static std::shared_ptr<MultiLineTextCell> make(std::optional<std::string> reuseIdentifier = std::nullopt);
    explicit MultiLineTextCell(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~MultiLineTextCell() override;

    const std::shared_ptr<TextView>& textView() const { return textView_; }
    const std::shared_ptr<Label>& placeholderLabel() const { return placeholderLabel_; }

    const std::string& text() const { return textView_->text(); }
    // Tells the owner like a typed change does.
    void setText(std::string text);
    void setPlaceholder(std::optional<std::string> placeholder);
    std::optional<std::string> placeholder() const;
    void setFont(const Font& font);
    void setMinimumHeight(Float height);
    Float minimumHeight() const { return minimumHeight_; }

    // The height the text needs now (what the owner was last told, or
    // minimumHeight() before any change).
    Float cellHeight() const { return height_; }

    void setTextChangedHandler(TextChanged handler) { textChanged_ = std::move(handler); }
    void setHeightChangedHandler(HeightChanged handler) { heightChanged_ = std::move(handler); }

    void layoutSubviews() override;

    // TextViewDelegate
    void textViewDidChange(TextView& view) override;

private:
    void textDidChange();
    Float measuredHeight() const;

    std::shared_ptr<TextView> textView_;
    std::shared_ptr<Label> placeholderLabel_;
    Float minimumHeight_ = kDefaultMinimumHeight;
    Float height_ = kDefaultMinimumHeight;
    TextChanged textChanged_;
    HeightChanged heightChanged_;
};

}  // namespace ui
