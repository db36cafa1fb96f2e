#pragma once

#include <memory>
#include <string>

#include "app/wallet/cards/yp_card_property_cell.h"

struct YPCardModel;

// The card forms' rows (adding a card, verifying one, the real-name form):
// 60-high property rows with the wallet's icons.
namespace CardFormRows {

inline constexpr double kHeight = 60;

// An editable row: icon, title and the field's placeholder.
std::shared_ptr<YPCardPropertyCell> field(const char* icon, const char* title, const char* placeholder);
// "银行卡" shown as the bank's name above the masked number.
std::shared_ptr<YPCardPropertyCell> bankCard(const YPCardModel& card);
// The field's text as typed.
std::string typed(const std::shared_ptr<YPCardPropertyCell>& cell);

}  // namespace CardFormRows
