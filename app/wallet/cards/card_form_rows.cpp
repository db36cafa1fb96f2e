/*
 * Makes ready-filled property cells for the card forms and reads typed text back from them. Both
 * public makers start from row(), which sets the icon and title.
 */
#include "app/wallet/cards/card_form_rows.h"

#include "app/wallet/wallet_records.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace CardFormRows {

namespace {

std::shared_ptr<YPCardPropertyCell> row(const char* icon, const char* title) {
    auto cell = std::make_shared<YPCardPropertyCell>(ui::TableViewCellStyle::Default, std::string(), kHeight);
    cell->YPImageV->setImage(ui::Image::named(icon));
    cell->YPTitleL->setText(title);
    return cell;
}

}  // namespace

std::shared_ptr<YPCardPropertyCell> field(const char* icon, const char* title, const char* placeholder) {
    auto cell = row(icon, title);
    cell->YPContentL->setPlaceholder(std::string(placeholder));
    return cell;
}

// Switches the cell to its bank layout before filling the two labels; a card without a bank name
// shows an empty line there.
std::shared_ptr<YPCardPropertyCell> bankCard(const YPCardModel& card) {
    auto cell = row("1_03", "银行卡");
    cell->ChangeToBankName();
    cell->YPBankL->setText(card.bankName().value_or(""));
    cell->YPCardHideL->setText(card.hideName());
    return cell;
}

// Nothing is trimmed, so spaces count in the callers' length checks.
std::string typed(const std::shared_ptr<YPCardPropertyCell>& cell) { return cell->YPContentL->text(); }

}  // namespace CardFormRows
