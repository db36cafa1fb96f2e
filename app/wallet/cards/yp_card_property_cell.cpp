/*
 * Lays out one form row with fixed frames and, on request, swaps its text field for two stacked
 * labels. The constructor builds the editable form, and ChangeToBankName works on top of it,
 * hiding the field rather than removing it, so code that reaches for the field still finds an
 * object.
 */
#include "app/wallet/cards/yp_card_property_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace {

constexpr ui::Color kMainText = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kSecondaryText = ui::Color::rgb(153, 153, 153);

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double size, const ui::Color& color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Left);
    return label;
}

}  // namespace

YPCardPropertyCell::YPCardPropertyCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier,
                                       double cellHeight)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), tableHeight_(cellHeight) {
    YPImageV = std::make_shared<ui::ImageView>(ui::Rect(20, 15, 29, 29));
    YPTitleL = label(ui::Rect(49, 15, 60, 30), 16, kMainText);
    YPTitleL->setTextAlignment(ui::TextAlignment::Center);
    // Centres the 30-point field vertically: a row height of 60 gives y = 60 / 2 - 15 = 15, so it
    // spans 15 to 45.
    YPContentL = std::make_shared<ui::TextField>(ui::Rect(110, cellHeight / 2 - 15, 200, 30));
    YPContentL->setFont(ui::Font::systemFont(16));
    YPContentL->setTextColor(kMainText);
    YPContentL->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(YPImageV);
    contentView()->addSubview(YPTitleL);
    contentView()->addSubview(YPContentL);
}

void YPCardPropertyCell::ChangeToBankName() {
    YPContentL->setHidden(true);
    // The number starts at mid-height, under the bank name fixed at y = 10; in a row of 60 that is
    // y = 30. Each call adds a new pair of labels.
    YPCardHideL = label(ui::Rect(110, tableHeight_ / 2, 200, 30), 14, kSecondaryText);
    YPBankL = label(ui::Rect(110, 10, 200, 30), 16, kMainText);
    contentView()->addSubview(YPCardHideL);
    contentView()->addSubview(YPBankL);
}
