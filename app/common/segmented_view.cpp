/*
 * Builds a strip of equal-width title buttons with thin separators and moves the highlight between
 * them. The constructor gives each button its index as tag. A tap travels through the button's
 * superview to titleButtonAction, which recolours the two titles concerned, records the new index
 * and tells the delegate.
 */
#include "app/common/segmented_view.h"

#include "platform/ui/font.h"
#include "platform/ui/label.h"

SegmentedView::SegmentedView(const ui::Rect& frame, const std::vector<std::string>& data)
    : ui::View(ui::Rect(frame.origin.x, frame.origin.y, frame.size.width, kHeight)) {
    setBackgroundColor(kBackgroundColor);
    const int count = static_cast<int>(data.size());
    if (count == 0) return;
    // Dividing only after the empty check keeps the divisor above zero. A 320-point frame with 4
    // titles gives buttons 80 points wide, starting at 0, 80, 160 and 240.
    const ui::Float width = frame.size.width / count;
    // Buttons first, so that subview i is button i.
    for (int i = 0; i < count; ++i) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width * i, 0, width, kHeight));
        button->setTitle(data[static_cast<std::size_t>(i)], ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(16));
        button->setTag(i);
        button->setTitleColor(i == 0 ? kChosenColor : kOtherColor, ui::ControlState::Normal);
        // The action reaches the view through the button's superview, so a
        // button taken out of the view reports nothing.
        button->addAction(
            [](ui::Control& sender) {
                auto view = std::dynamic_pointer_cast<SegmentedView>(sender.superview());
                auto* b = dynamic_cast<ui::Button*>(&sender);
                if (view && b) view->titleButtonAction(*b);
            },
            ui::ControlEvents::TouchUpInside);
        addSubview(button);
    }
    for (int i = 1; i < count; ++i) {
        auto separator = std::make_shared<ui::Label>(ui::Rect(width * i, 10, 2, 24));
        separator->setBackgroundColor(kSeparatorColor);
        addSubview(separator);
    }
}

void SegmentedView::titleButtonAction(ui::Button& button) {
    const int tapped = button.tag();
    if (tapped == curIndex_) return;
    button.setTitleColor(kChosenColor, ui::ControlState::Normal);
    // setCurIndex() accepts any number and the separators follow the buttons among the subviews,
    // so both the range check and the cast are needed before greying a title.
    if (curIndex_ >= 0 && static_cast<std::size_t>(curIndex_) < subviews().size()) {
        if (auto previous = std::dynamic_pointer_cast<ui::Button>(subviews()[static_cast<std::size_t>(curIndex_)]))
            previous->setTitleColor(kOtherColor, ui::ControlState::Normal);
    }
    // Stored before the delegate runs, so a delegate that reads curIndex() sees the new tab.
    curIndex_ = tapped;
    if (auto d = delegate()) d->titleButtonDidClick(tapped);
}
