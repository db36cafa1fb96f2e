/*
 * Builds and removes the name bubble as the pin's selection changes. setSelected drops the present
 * bubble, then on selection measures the title with a throwaway label, sizes and places a new
 * callout from that width, and keeps it in calloutView_ so the next call can take it away. The
 * flag is read at that moment, so changing it while the pin is selected shows only from the next
 * selection on.
 */
#include "framework/core/maps/zk_oldcustom_annotation_view.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"

ZKOldcustomAnnotationView::ZKOldcustomAnnotationView(std::shared_ptr<platform::map::Annotation> annotation,
                                                     std::string reuseIdentifier)
    : ui::AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {}

ui::Color ZKOldcustomAnnotationView::colorWithHexString(const std::string& hex) { return zk::colourFromHex(hex); }

void ZKOldcustomAnnotationView::setSelected(bool selected, bool animated) {
    // Runs for both values of `selected`: deselecting needs no more than this, and selecting twice
    // in a row replaces the bubble instead of stacking a second one.
    if (calloutView_) {
        calloutView_->removeFromSuperview();
        calloutView_.reset();
    }
    if (selected) {
        const std::string title = annotation() ? annotation()->title : std::string();
        ui::Label measure;
        measure.setFont(ZKOldSharedInterface::getFont(12));
        measure.setTextAlignment(ui::TextAlignment::Center);
        measure.setNumberOfLines(0);
        measure.setLineBreakMode(ui::LineBreakMode::CharWrap);
        measure.setText(title);
        // A title measured 48 wide gives w = 68; with flag 1 the callout becomes 128 wide, the
        // separator stands at x = 68 and the button covers 68 to 128.
        const ui::Float w = measure.sizeThatFits({260, 40}).width + 20;

        auto callout = std::make_shared<ZKOldcustomCalloutView>();
        if (flag_ == 1) {
            callout->setFrame({0, 0, w + kButtonWidth, kCalloutHeight});
            auto separator = std::make_shared<ui::View>(ui::Rect(w, 5, 1, 20));
            separator->setBackgroundColor(ui::Color::white());
            callout->addSubview(separator);
            auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            button->setFrame({0, 0, kButtonWidth, 30});
            button->setTitle("查看", ui::ControlState::Normal);
            button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
            button->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
            button->titleLabel()->setFont(ZKOldSharedInterface::getFont(12));
            setRightCalloutAccessoryView(button);
            // Set after the button became the accessory, so that this position, right of the title
            // area, is the one it has when it joins the callout.
            button->setFrame({w, 0, kButtonWidth, 30});
            callout->addSubview(button);
        } else {
            callout->setFrame({0, 0, w, kCalloutHeight});
        }
        // Above the pin: its arrow at the callout offset from the top middle.
        const ui::Rect box = callout->frame();
        // With a callout offset of 0 and a height of 40 the centre lies at y = -20, so the bubble
        // reaches from -40 down to the pin's top edge at 0.
        callout->setCenter({bounds().width() / 2 + calloutOffset().horizontal,
                            calloutOffset().vertical - box.height() / 2});
        callout->setTitle(title);
        addSubview(callout);
        calloutView_ = std::move(callout);
    }
    ui::AnnotationView::setSelected(selected, animated);
}
