/*
 * Builds one table row out of subviews and keeps them in step with the cell's state. Setters store
 * a value, then either request layout or go through one of three refreshers:
 * updateSelectionAppearance, updateAccessory or setEditingStyleForTable. These read selected_,
 * highlighted_ and editing_, so the flag has to be written before the refresher runs.
 * layoutSubviews then derives the frames from that state, working from the cell's edges inward to
 * the labels. Touches and accessory taps are passed on to the table, which is looked up when they
 * happen.
 */
#include "platform/ui/table_view_cell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/list_cell_touches.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"

namespace ui {

namespace {

// Shared by the accessory's right inset, the start and end of the labels and the gap after the
// image, so changing it moves all of them.
constexpr Float kMargin = 15;
// Also the space between button and chevron in the detail disclosure box, and the least space
// between the two Value1 labels.
constexpr Float kAccessoryGap = 10;
constexpr Float kValue2Column = 67;
constexpr Float kValue2Gap = 6;
constexpr Size kDisclosureSize{8, 13};
constexpr Size kCheckmarkSize{14, 11};
constexpr Size kDetailButtonSize{22, 22};

// The drawn accessory glyphs: the disclosure chevron and the checkmark.
class AccessoryGlyph : public View {
public:
    explicit AccessoryGlyph(TableViewCellAccessoryType type) : View(Rect::zero()), type_(type) {
        setUserInteractionEnabled(false);
        setOpaque(false);
        const Size s = type == TableViewCellAccessoryType::Checkmark ? kCheckmarkSize : kDisclosureSize;
        setFrame(Rect(Point::zero(), s));
    }
    void draw(Canvas& canvas, const Rect&) override {
        const Rect b = bounds();
        Path p;
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            p.moveTo({b.minX() + 1, b.midY()});
            // In the 14 × 11 glyph the stroke runs (1, 5.5) to (5.32, 10) to (13, 1); the 1 point
            // inset leaves room for half of the 2 point line.
            p.lineTo({b.minX() + b.width() * 0.38, b.maxY() - 1});
            p.lineTo({b.maxX() - 1, b.minY() + 1});
            // The checkmark takes the tint colour, while the chevron below has a fixed grey.
            canvas.setStrokeColor(tintColor());
            canvas.setLineWidth(2);
        } else {
            p.moveTo({b.minX() + 1, b.minY() + 1});
            p.lineTo({b.maxX() - 1.5, b.midY()});
            p.lineTo({b.minX() + 1, b.maxY() - 1});
            canvas.setStrokeColor(Color::rgb(199, 199, 204));
            canvas.setLineWidth(2);
        }
        canvas.strokePath(p);
    }

private:
    TableViewCellAccessoryType type_;
};

// The round control left of an editing row: minus (delete), plus (insert)
// or a selection mark (both).
class EditingControl : public View {
public:
    EditingControl() : View(Rect::zero()) {
        setUserInteractionEnabled(false);
        setOpaque(false);
    }
    void setStyle(TableViewCellEditingStyle style, bool selected) {
        style_ = style;
        selected_ = selected;
        setNeedsDisplay();
    }
    void draw(Canvas& canvas, const Rect&) override {
        const Rect b = bounds();
        const Float d = 22;
        // Centred in whatever size layout gives the control: at 38 × 44 the circle starts at (8,
        // 11).
        const Rect circle{b.midX() - d / 2, b.midY() - d / 2, d, d};
        // The combined style has to be handled first. The code below compares with Insert alone,
        // so both bits together would otherwise be drawn as a red minus.
        if (style_ == (TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert)) {
            if (selected_) {
                canvas.setFillColor(tintColor());
                canvas.fillPath(Path::ellipse(circle));
            } else {
                canvas.setStrokeColor(Color::rgb(199, 199, 204));
                canvas.setLineWidth(1);
                // The half point inset keeps the 1 point line inside the 22 point circle, as a
                // stroke spreads equally to both sides of its path.
                canvas.strokePath(Path::ellipse(circle.inset(0.5, 0.5)));
            }
            return;
        }
        const bool insert = style_ == TableViewCellEditingStyle::Insert;
        canvas.setFillColor(insert ? Color::rgb(76, 217, 100) : Color::rgb(255, 59, 48));
        canvas.fillPath(Path::ellipse(circle));
        canvas.setFillColor(Color::white());
        // A bar 12 long and 2 thick gives the minus; for insert, the same bar turned upright
        // completes the plus.
        canvas.fillRect(Rect{circle.minX() + 5, circle.midY() - 1, d - 10, 2});
        if (insert) canvas.fillRect(Rect{circle.midX() - 1, circle.minY() + 5, 2, d - 10});
    }

private:
    TableViewCellEditingStyle style_ = TableViewCellEditingStyle::None;
    bool selected_ = false;
};

Float lineHeightOf(const Label& label) { return std::ceil(label.font().lineHeight()); }

// Measures without a width limit to get the text's natural width, rounded up so that a fraction of
// a point does not cut it off. No text gives 0, which leaves the Value1 text label the room.
Float textWidthOf(const Label& label) {
    if (!label.hasText()) return 0;
    return std::ceil(label.sizeThatFits(Size{kFloatMax, kFloatMax}).width);
}

}  // namespace

// The cell starts as wide as the main screen and 44 high. contentView_ and separator_ are added
// here and serve later as the reference views for stacking: swipe buttons go below the first, the
// editing control above it, the accessory below the second.
TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(Rect(0, 0, Screen::main().bounds().width(), kDefaultHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    const Rect b = bounds();
    contentView_ = std::make_shared<View>(b);
    contentView_->setBackgroundColor(Color::clear());
    contentView_->setOpaque(false);
    addSubview(contentView_);

    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);

    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clear());
    contentView_->addSubview(textLabel_);
    // Each style except Default must create detailTextLabel_ here, because layoutSubviews uses it
    // for those styles without a null check.
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFont(Font::systemFont(17));
            break;
        case TableViewCellStyle::Value1:
            textLabel_->setFont(Font::systemFont(17));
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setFont(Font::systemFont(17));
            detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_->setFont(Font::boldSystemFont(12));
            textLabel_->setTextColor(Color::rgb(82, 102, 145));
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setFont(Font::boldSystemFont(15));
            break;
        case TableViewCellStyle::Subtitle:
            textLabel_->setFont(Font::systemFont(17));
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setFont(Font::systemFont(12));
            break;
    }
    if (detailTextLabel_) {
        detailTextLabel_->setBackgroundColor(Color::clear());
        contentView_->addSubview(detailTextLabel_);
    }

    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    // Matches separatorShown_, which starts false; setSeparator changes both together.
    separator_->setHidden(true);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// Index 0 puts the view behind everything else, including a selection background that is already
// showing. Passing null just removes the old view.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

// With selection style None nothing is created, so the result is null unless a view was set or
// created earlier.
std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_ && selectionStyle_ != TableViewCellSelectionStyle::None) {
        selectedBackgroundView_ = std::make_shared<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(Color::rgb(217, 217, 217));
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    // The old view has to leave the subviews before the pointer is replaced, or it would stay on
    // screen with nothing here left to remove it. updateSelectionAppearance then inserts the new
    // one if the row is selected or highlighted.
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionAppearance();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_) return;
    accessoryView_ = std::move(view);
    updateAccessory();
}

void TableViewCell::setEditingAccessoryType(TableViewCellAccessoryType type) {
    if (type == editingAccessoryType_) return;
    editingAccessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setEditingAccessoryView(std::shared_ptr<View> view) {
    if (view == editingAccessoryView_) return;
    editingAccessoryView_ = std::move(view);
    updateAccessory();
}

// Builds a new view on each call and returns null for None. accessoryButton_ is cleared first, so
// it stays empty unless a detail type fills it again.
std::shared_ptr<View> TableViewCell::makeGlyph(TableViewCellAccessoryType type) {
    accessoryButton_.reset();
    switch (type) {
        case TableViewCellAccessoryType::None:
            return nullptr;
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::Checkmark:
            return std::make_shared<AccessoryGlyph>(type);
        case TableViewCellAccessoryType::DetailButton:
        case TableViewCellAccessoryType::DetailDisclosureButton: {
            auto button = std::make_shared<Button>(ButtonType::DetailDisclosure);
            button->setFrame(Rect(Point::zero(), kDetailButtonSize));
            // The action holds a plain pointer to the cell, since a shared one would make cell and
            // button keep each other alive; the button must therefore not fire after the cell is
            // gone. A tap while the cell has no table does nothing.
            button->addAction(
                [this] {
                    if (auto table = tableView()) table->cellAccessoryTapped(*this);
                },
                ControlEvents::TouchUpInside);
            accessoryButton_ = button;
            if (type == TableViewCellAccessoryType::DetailButton) return button;
            // The box is 22 + 10 + 8 = 40 wide and 22 high; the chevron sits at x 32, y (22 - 13)
            // / 2 = 4.5.
            auto box = std::make_shared<View>(
                Rect(0, 0, kDetailButtonSize.width + kAccessoryGap + kDisclosureSize.width, kDetailButtonSize.height));
            box->setOpaque(false);
            box->addSubview(button);
            auto chevron = std::make_shared<AccessoryGlyph>(TableViewCellAccessoryType::DisclosureIndicator);
            chevron->setFrame(Rect(kDetailButtonSize.width + kAccessoryGap,
                                   (kDetailButtonSize.height - kDisclosureSize.height) / 2, kDisclosureSize.width,
                                   kDisclosureSize.height));
            box->addSubview(chevron);
            return box;
        }
    }
    return nullptr;
}

// A custom view wins over the glyph. The normal accessoryView_ is not a fallback while editing:
// without an editing accessory the row shows none.
std::shared_ptr<View> TableViewCell::currentAccessory() const {
    if (editing_) return editingAccessoryView_ ? editingAccessoryView_ : accessoryGlyph_;
    return accessoryView_ ? accessoryView_ : accessoryGlyph_;
}

// Chooses the accessory for the current editing_ value and swaps it in. accessoryGlyph_ must be
// renewed before currentAccessory is called, because that reads it.
void TableViewCell::updateAccessory() {
    const TableViewCellAccessoryType type = editing_ ? editingAccessoryType_ : accessoryType_;
    const bool custom = editing_ ? static_cast<bool>(editingAccessoryView_) : static_cast<bool>(accessoryView_);
    accessoryGlyph_ = custom ? nullptr : makeGlyph(type);
    // makeGlyph does not run for a custom view, so the button of an earlier detail type is dropped
    // here.
    if (custom) accessoryButton_.reset();
    std::shared_ptr<View> next = currentAccessory();
    if (next != shownAccessory_) {
        // The parent is checked because a custom view may have been moved into another view
        // meanwhile, and must not be pulled out of there.
        if (shownAccessory_ && shownAccessory_->superview().get() == this) shownAccessory_->removeFromSuperview();
        shownAccessory_ = next;
        if (shownAccessory_) insertSubviewBelowSubview(shownAccessory_, separator_);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionAppearance();
}

void TableViewCell::setLabelsHighlighted(bool highlighted) {
    textLabel_->setHighlighted(highlighted);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(highlighted);
    imageView_->setHighlighted(highlighted);
}

// Brings the selection background, the highlighted labels and the editing mark in line with the
// flags. It can be called repeatedly: a background already in the cell is neither moved nor
// inserted again.
void TableViewCell::updateSelectionAppearance() {
    const bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show) {
        // The getter creates the default grey view on demand. The hiding branch reads the member
        // instead, so no view is created just to be removed.
        auto view = selectedBackgroundView();
        if (view && view->superview().get() != this) {
            view->setFrame(bounds());
            if (backgroundView_ && backgroundView_->superview().get() == this)
                insertSubviewAboveSubview(view, backgroundView_);
            else
                insertSubview(view, 0);
        }
    } else if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
        selectedBackgroundView_->removeFromSuperview();
    }
    setLabelsHighlighted(show);
    // The mark follows selected_ rather than show, so it appears even with selection style None
    // and does not react to a mere highlight.
    if (auto control = std::dynamic_pointer_cast<EditingControl>(editingControl_))
        control->setStyle(editingStyle_, selected_);
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    updateSelectionAppearance();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    updateSelectionAppearance();
}

// editing_ changes first because both calls below read it. The stored style is applied again since
// the control's visibility depends on style and editing_ together; the table can thus give the
// style before or after editing starts.
void TableViewCell::setEditing(bool editing, bool /*animated*/) {
    if (editing == editing_) return;
    editing_ = editing;
    if (editing_) hideSwipeButtons();
    updateAccessory();
    setEditingStyleForTable(editingStyle_);
    setNeedsLayout();
}

// The control is created the first time it is needed and afterwards only hidden or shown.
void TableViewCell::setEditingStyleForTable(TableViewCellEditingStyle style) {
    editingStyle_ = style;
    const bool show = editing_ && style != TableViewCellEditingStyle::None;
    if (show && !editingControl_) {
        editingControl_ = std::make_shared<EditingControl>();
        insertSubviewAboveSubview(editingControl_, contentView_);
    }
    if (editingControl_) {
        editingControl_->setHidden(!show);
        // The cast holds because editingControl_ is assigned only a few lines above, always with
        // an EditingControl.
        static_cast<EditingControl&>(*editingControl_).setStyle(style, selected_);
    }
    setNeedsLayout();
}

void TableViewCell::setShouldIndentWhileEditing(bool indent) {
    shouldIndentWhileEditing_ = indent;
    setNeedsLayout();
}

// An empty value returns the row to the table's inset.
void TableViewCell::setSeparatorInset(std::optional<EdgeInsets> insets) {
    separatorInset_ = insets;
    setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(Float width) {
    // A negative, infinite or NaN width is ignored and the old one kept; NaN would otherwise
    // spread into the x positions of the image and labels.
    if (std::isfinite(width) && width >= 0) indentationWidth_ = width;
    setNeedsLayout();
}

// Both comparisons must come before the stored values are overwritten. A new colour alone needs no
// layout.
void TableViewCell::setSeparator(bool shown, const Color& color, const EdgeInsets& insets) {
    if (shown != separatorShown_) setNeedsLayout();
    separatorShown_ = shown;
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
    if (!(insets == tableSeparatorInset_)) setNeedsLayout();
    tableSeparatorInset_ = insets;
}

void TableViewCell::showSwipeButtons(std::vector<std::shared_ptr<Button>> buttons) {
    // Removes the buttons of an earlier call while swipeButtons_ still lists them; after the
    // assignment they could no longer be found.
    hideSwipeButtons();
    swipeButtons_ = std::move(buttons);
    for (const auto& button : swipeButtons_) insertSubviewBelowSubview(button, contentView_);
    setNeedsLayout();
    // Lays out at once, so the buttons have their frames and the content has moved when this
    // returns.
    layoutIfNeeded();
}

void TableViewCell::hideSwipeButtons() {
    if (swipeButtons_.empty()) return;
    for (const auto& button : swipeButtons_) button->removeFromSuperview();
    swipeButtons_.clear();
    setNeedsLayout();
}

// Clears the flags directly and refreshes once at the end, without going through the virtual
// setters. Texts, image, accessory types and indentation stay as they were, so whoever reuses the
// cell must set them again.
void TableViewCell::prepareForReuse() {
    touchDown_ = false;
    highlighted_ = false;
    selected_ = false;
    hideSwipeButtons();
    if (editing_) {
        editing_ = false;
        updateAccessory();
        setEditingStyleForTable(TableViewCellEditingStyle::None);
    }
    updateSelectionAppearance();
}

Size TableViewCell::accessorySize() const {
    auto acc = currentAccessory();
    return acc ? acc->bounds().size : Size::zero();
}

// Order matters: the editing control fixes left, the accessory fixes right, the buttons give
// swipeWidth, and only then can the content view be placed and its inside laid out.
void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    // At scale 2 the line is 0.5 high, so a 44 point row leaves h = 43.5.
    const Float separatorHeight = separatorShown_ ? 1 / Screen::main().scale() : 0;
    const Float h = std::max<Float>(0, b.height() - separatorHeight);

    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);

    // While the swipe buttons show, the whole row slides: no editing control.
    Float left = 0;
    const bool editControl = editing_ && editingStyle_ != TableViewCellEditingStyle::None && swipeButtons_.empty();
    if (editingControl_) {
        editingControl_->setFrame(Rect(0, 0, kEditingControlWidth, h));
        editingControl_->setHidden(!editControl);
    }
    // Without indentation the control still shows, but over the content, which then starts at 0.
    if (editControl && shouldIndentWhileEditing_) left = kEditingControlWidth;

    // Stays at the full width when there is no accessory or swipe buttons hide it. In a 320 wide
    // row a chevron gets x = 320 - 15 - 8 = 297, and right becomes 287.
    Float right = b.width();
    if (shownAccessory_) {
        shownAccessory_->setHidden(!swipeButtons_.empty());
        if (swipeButtons_.empty()) {
            const Size s = shownAccessory_->bounds().size;
            const Float x = b.width() - kMargin - s.width;
            shownAccessory_->setFrame(Rect(x, std::round((h - s.height) / 2), s.width, s.height));
            right = x - kAccessoryGap;
        }
    }

    Float swipeWidth = 0;
    {
        // Walks leftward from the right edge, so the first button ends up rightmost. Each is its
        // title plus 30 wide, but at least 74: a title of 30 gives 74, one of 60 gives 90.
        Float x = b.width();
        for (const auto& button : swipeButtons_) {
            const Float w = std::max<Float>(
                74, std::ceil(button->titleLabel()->sizeThatFits(Size{kFloatMax, kFloatMax}).width) + 30);
            x -= w;
            button->setFrame(Rect(x, 0, w, h));
            swipeWidth += w;
        }
    }
    // swipeWidth shifts the content without narrowing it: with buttons of 74 and 90 in a 320 wide
    // row, x is -164 and the width stays 320.
    contentView_->setFrame(Rect(left - swipeWidth, 0, std::max<Float>(0, right - left), h));

    const EdgeInsets inset = separatorInset_.value_or(tableSeparatorInset_);
    // Measured from the cell rather than the content view, so the line stays put while the content
    // slides. Insets wider than the row give width 0.
    separator_->setFrame(Rect(inset.left, b.height() - separatorHeight,
                              std::max<Float>(0, b.width() - inset.left - inset.right), separatorHeight));

    // Labels and image inside the content view.
    const Float w = contentView_->bounds().width();
    const Float ch = contentView_->bounds().height();
    // Level 2 at the default width of 10 starts the content at 15 + 20 = 35.
    Float x = kMargin + indentationLevel_ * indentationWidth_;
    if (const ImagePtr& image = imageView_->image()) {
        Size s = image->size();
        // Only shrinks, keeping proportions: a 100 × 87 image in a height of 43.5 becomes 50 ×
        // 43.5. Smaller images keep their size.
        if (s.height > ch && s.height > 0) s = Size{s.width * ch / s.height, ch};
        imageView_->setFrame(Rect(x, std::round((ch - s.height) / 2), s.width, s.height));
        x += s.width + kMargin;
    } else {
        // x is not advanced here, so without an image the labels start at the indented margin.
        imageView_->setFrame(Rect(x, ch / 2, 0, 0));
    }
    const Float end = w - kMargin;
    const Float avail = std::max<Float>(0, end - x);
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame(Rect(x, 0, avail, ch));
            break;
        case TableViewCellStyle::Subtitle: {
            const Float th = lineHeightOf(*textLabel_);
            // An empty detail label counts as height 0, which centres the main text alone. With ch
            // 43.5 and lines of 21 and 15, top is 3.75 rounded to 4.
            const Float dh = detailTextLabel_->hasText() ? lineHeightOf(*detailTextLabel_) : 0;
            const Float top = std::round((ch - th - dh) / 2);
            textLabel_->setFrame(Rect(x, top, avail, th));
            detailTextLabel_->setFrame(Rect(x, top + th, avail, dh));
            break;
        }
        case TableViewCellStyle::Value1: {
            const Float th = lineHeightOf(*textLabel_);
            const Float dh = lineHeightOf(*detailTextLabel_);
            // The detail text is measured first and may take the whole width; the main text gets
            // the rest. With avail 257 and a detail of 60, it can be at most 257 - 60 - 10 = 187
            // wide.
            const Float dw = std::min(textWidthOf(*detailTextLabel_), avail);
            const Float tw = std::min(textWidthOf(*textLabel_), std::max<Float>(0, avail - dw - kAccessoryGap));
            textLabel_->setFrame(Rect(x, std::round((ch - th) / 2), tw, th));
            detailTextLabel_->setFrame(Rect(end - dw, std::round((ch - dh) / 2), dw, dh));
            break;
        }
        case TableViewCellStyle::Value2: {
            const Float th = lineHeightOf(*textLabel_);
            const Float dh = lineHeightOf(*detailTextLabel_);
            textLabel_->setFrame(Rect(x, std::round((ch - th) / 2), kValue2Column, th));
            // From x 15 the column ends at 82 and the detail text starts at 88. The column keeps
            // its 67 points even in a narrow row; only the detail shrinks, down to 0.
            const Float dx = x + kValue2Column + kValue2Gap;
            detailTextLabel_->setFrame(Rect(dx, std::round((ch - dh) / 2), std::max<Float>(0, end - dx), dh));
            break;
        }
    }
}

// The height is always the current one, whatever the texts need. A width that is zero, negative or
// unlimited is replaced by the current width.
Size TableViewCell::sizeThatFits(Size size) const {
    const Float w = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return Size{w, bounds().height()};
}

// --- Touches: the table decides what a tap means ---

ListCellTouches<TableViewCell, TableView> TableViewCell::touchRouting() {
    // Built anew for each touch event, so what has to last from one event to the next is kept in
    // the cell's touchDown_. The table is null when the cell is not attached to one.
    return {*this, tableView(), touchDown_, {&TableView::cellTouchBegan, &TableView::cellTapped, &TableView::cellTouchCancelled}};
}

void TableViewCell::touchesBegan(const TouchSet& touches, const Event& event) { touchRouting().began(touches, event); }

void TableViewCell::touchesMoved(const TouchSet& touches, const Event& event) { touchRouting().moved(touches, event); }

void TableViewCell::touchesEnded(const TouchSet& touches, const Event& event) { touchRouting().ended(touches, event); }

void TableViewCell::touchesCancelled(const TouchSet& touches, const Event& event) { touchRouting().cancelled(touches, event); }

}  // namespace ui
