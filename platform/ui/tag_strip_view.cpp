/*
 * Turns strings into bordered labels and flows them into rows. setTags() rebuilds the labels; it
 * and a change of width run layoutTags(), which places them and then sets the strip's own height.
 */
#include "platform/ui/tag_strip_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace ui {

TagStripView::TagStripView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void TagStripView::setTags(std::vector<std::string> tags) {
    tags_ = std::move(tags);
    for (auto& label : labels_) label->removeFromSuperview();
    labels_.clear();
    for (const auto& tag : tags_) {
        auto label = std::make_shared<Label>();
        label->setText(tag);
        label->setFont(tagFont);
        label->setTextColor(tagTextColor);
        label->setBackgroundColor(tagBackgroundColor);
        label->setTextAlignment(TextAlignment::Center);
        label->layer().setBorderColor(tagBorderColor);
        label->layer().setBorderWidth(tagBorderWidth);
        label->layer().setCornerRadius(tagCornerRadius);
        label->setClipsToBounds(true);
        addSubview(label);
        labels_.push_back(label);
    }
    layoutTags();
}

void TagStripView::setFrame(const Rect& frame) {
    // Compared before the base call, which replaces the old frame.
    const bool widthChanged = frame.width() != this->frame().width();
    View::setFrame(frame);
    if (widthChanged && !laying_) layoutTags();
}

void TagStripView::layoutTags() {
    const Float width = bounds().width();
    Float x = 0, y = 0;
    for (auto& label : labels_) {
        const Float textWidth = std::ceil(TextMeasurer::shared().sizeOfLine(label->text(), tagFont).width);
        const Float w = std::min(width, textWidth + 2 * horizontalPadding);
        // A row's first tag never wraps. At width 100, tags 60 and 50 wide don't share a row: 65 +
        // 50 is 115, so the second goes to x 0, y 25.
        if (x > 0 && x + w > width) {
            x = 0;
            y += tagHeight + spacing;
        }
        label->setFrame({x, y, w, tagHeight});
        x += w + spacing;
    }
    const Float height = labels_.empty() ? 0 : y + tagHeight + bottomMargin;
    Rect f = frame();
    f.size.height = height;
    laying_ = true;
    // The base version is called directly, so fitting the height starts no second layout.
    View::setFrame(f);
    laying_ = false;
}

}  // namespace ui
