/*
 * Keeps a cell's height in step with the text typed into it. Edits from the text view's delegate
 * call and from the setters for text, font and minimum height all meet in textDidChange(), which
 * switches the placeholder, reports the text, measures again and reports the height if it differs.
 * layoutSubviews() then uses the stored height_ and puts the placeholder where the text begins.
 * The widths in measuredHeight() and layoutSubviews() follow the same insets and must stay in
 * agreement.
 */
#include "platform/ui/multi_line_text_cell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

constexpr Color kPlaceholderColor = Color::rgb(199, 199, 205);

}  // namespace

// The delegate is set here because a constructor has no shared_ptr to its own object yet. A cell
// built straight from the constructor has no delegate set, so typing would not reach
// textDidChange().
std::shared_ptr<MultiLineTextCell> MultiLineTextCell::make(std::optional<std::string> reuseIdentifier) {
    auto cell = std::make_shared<MultiLineTextCell>(std::move(reuseIdentifier));
    cell->textView_->setDelegate(std::static_pointer_cast<TextViewDelegate>(cell));
    return cell;
}

MultiLineTextCell::MultiLineTextCell(std::optional<std::string> reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    textView_ = std::make_shared<TextView>();
    textView_->setFont(Font::systemFont(15));
    textView_->setScrollEnabled(false);
    textView_->setBackgroundColor(Color::clear());
    contentView()->addSubview(textView_);
    placeholderLabel_ = std::make_shared<Label>();
    placeholderLabel_->setFont(textView_->font());
    placeholderLabel_->setTextColor(kPlaceholderColor);
    placeholderLabel_->setNumberOfLines(0);
    // The placeholder lies over the text view, so it must let touches through for a tap to start
    // editing.
    placeholderLabel_->setUserInteractionEnabled(false);
    contentView()->addSubview(placeholderLabel_);
}

MultiLineTextCell::~MultiLineTextCell() = default;

void MultiLineTextCell::setText(std::string text) {
    textView_->setText(std::move(text));
    textDidChange();
}

void MultiLineTextCell::setPlaceholder(std::optional<std::string> placeholder) {
    placeholderLabel_->setText(placeholder.value_or(""));
    setNeedsLayout();
}

std::optional<std::string> MultiLineTextCell::placeholder() const {
    // An empty placeholder and none at all are stored alike, so both read back as nullopt.
    if (placeholderLabel_->text().empty()) return std::nullopt;
    return placeholderLabel_->text();
}

void MultiLineTextCell::setFont(const Font& font) {
    textView_->setFont(font);
    placeholderLabel_->setFont(font);
    textDidChange();
}

void MultiLineTextCell::setMinimumHeight(Float height) {
    minimumHeight_ = std::max<Float>(0, height);
    textDidChange();
}

Float MultiLineTextCell::measuredHeight() const {
    const EdgeInsets inset = textView_->textContainerInset();
    // Before its first layout the cell is as wide as the screen.
    const Float cellWidth = bounds().width() > 0 ? bounds().width() : Screen::main().bounds().width();
    const Float width = std::max<Float>(0, cellWidth - 2 * kSideInset - inset.left - inset.right -
                                               2 * TextView::kLineFragmentPadding);
    const std::string& text = textView_->text();
    // An empty text (and a trailing line feed) still takes a line.
    const std::string measured = text.empty() || text.back() == '\n' ? text + " " : text;
    const Rect box = TextMeasurer::shared().boundingRect(measured, textView_->font(), {width, kFloatMax});
    // With insets of 8 above and below, a text box 53.7 high gives 69.7, rounded up to 70. One of
    // 17.9 gives 34, and a minimum of 44 wins.
    return std::max(minimumHeight_, std::ceil(box.height() + inset.top + inset.bottom));
}

void MultiLineTextCell::textDidChange() {
    placeholderLabel_->setHidden(!textView_->text().empty());
    // The handler runs before measuring, so if it calls setText() the nested call reports the new
    // height and this one then finds nothing changed.
    if (textChanged_) textChanged_(textView_->text());
    const Float height = measuredHeight();
    if (height != height_) {
        // Stored before the handler runs, so cellHeight() already gives the new value inside it.
        height_ = height;
        setNeedsLayout();
        if (heightChanged_) heightChanged_(height);
    }
}

void MultiLineTextCell::textViewDidChange(TextView&) { textDidChange(); }

void MultiLineTextCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Float width = std::max<Float>(0, bounds().width() - 2 * kSideInset);
    textView_->setFrame({kSideInset, 0, width, height_});
    const EdgeInsets inset = textView_->textContainerInset();
    // With no side insets and a line padding of 5, a cell 320 wide puts the placeholder at 15 with
    // a width of 290.
    const Float x = kSideInset + inset.left + TextView::kLineFragmentPadding;
    const Float placeholderWidth = std::max<Float>(0, width - inset.left - inset.right - 2 * TextView::kLineFragmentPadding);
    const Rect box = TextMeasurer::shared().boundingRect(placeholderLabel_->text(), placeholderLabel_->font(),
                                                         {placeholderWidth, kFloatMax});
    placeholderLabel_->setFrame({x, inset.top, placeholderWidth, std::ceil(box.height())});
}

}  // namespace ui
