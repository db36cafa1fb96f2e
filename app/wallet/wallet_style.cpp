/*
 * Builds the small interface pieces that wallet screens share: buttons, labels, table headers,
 * menu rows and the activity indicator. Header and row texts both go through label, so a change
 * there shows in all of them. The functions keep no state; whether an indicator is showing is
 * asked of the view itself.
 */
#include "app/wallet/wallet_style.h"

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view_cell.h"

namespace WalletStyle {

ui::ImagePtr buttonImage() {
    auto image = ui::Image::named("btn_normal");
    // The caps are half the picture's size: one of 40 x 20 stretches from (20, 10). Without the
    // picture the result is null, which button passes on as its background.
    return image ? image->stretchable(image->size().width / 2, image->size().height / 2) : nullptr;
}

std::shared_ptr<ui::Button> button(const ui::Rect& frame, const std::string& title, ui::Float fontSize) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundImage(buttonImage(), ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, ui::Float fontSize,
                                 const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::View> tableHeader(ui::Float width, const std::string& text) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 30));
    // Leaves 15 points on either side: a width of 320 gives a text of 290.
    header->addSubview(label(ui::Rect(15, 0, width - 30, 30), text, 14, kSecondaryText));
    return header;
}

std::shared_ptr<ui::TableViewCell> menuRow(const std::string& title) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The title's 15 points above and 20 of height leave 15 below in a 50-high row, so it sits
    // centred.
    cell->contentView()->addSubview(label(ui::Rect(28, 15, 100, 20), title, 16, kMainText));
    return cell;
}

void showActivity(const std::shared_ptr<ui::View>& view) {
    // Shows are not counted: a second one over the same view does nothing, and a single hide ends
    // the indicator for every request still out.
    if (!view || ui::ProgressHUD::hudForView(view)) return;
    // Takes the indicator out of the view once hidden, so that old ones do not pile up among its
    // subviews.
    ui::ProgressHUD::showHUDAddedTo(view, true)->setRemoveFromSuperViewOnHide(true);
}

void hideActivity(const std::shared_ptr<ui::View>& view) {
    if (view) ui::ProgressHUD::hideHUDForView(view, true);
}

}  // namespace WalletStyle
