/*
 * Builds a new band view on each call and returns it with the title label attached as a subview,
 * so the caller has only the band to place and keep.
 */
#include "app/contacts/lists/section_band.h"

#include "platform/ui/label.h"
#include "platform/ui/view.h"

std::shared_ptr<ui::View> makeSectionBand(const std::string& title, ui::Float width, ui::Float height,
                                          std::optional<ui::Font> font) {
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
    band->setBackgroundColor(ui::Color::rgba(0.88, 0.88, 0.88));
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, 100, height));
    label->setBackgroundColor(ui::Color::clear());
    if (font) label->setFont(*font);
    label->setText(title);
    band->addSubview(label);
    return band;
}
