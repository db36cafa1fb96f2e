#pragma once

#include <memory>
#include <string>

#include "app/wallet/cards/card_form_vc.h"
#include "app/wallet/wallet_records.h"

class YPCardPropertyCell;
class YPOrder;
namespace ui {
class Button;
class Label;
}  // namespace ui

// "银行卡认证": the verification order (number, "￥ 1.01") and the card's
// holder data, editable; "立即验证" hands the order and what the fields hold
// to the cloud-pay page. Whatever it reports, the wallet user is marked
// stale and 0.3 s later this screen leaves, back to the card list. Nothing
// is validated here: the gateway checks the holder. Main thread only.
class YPCardValidateVC : public CardFormVC {
public:
    static constexpr double kLeaveDelay = 0.3;

    void setYPCard(YPCardModel card) { YPCard_ = std::move(card); }
    void setYPOrder(std::shared_ptr<YPOrder> order) { YPOrder_ = std::move(order); }
    const YPCardModel& YPCard() const { return YPCard_; }
    const std::shared_ptr<YPOrder>& order() const { return YPOrder_; }

    void viewDidLoad() override;

    const std::shared_ptr<ui::Label>& orderNumberLabel() const { return orderNumberLabel_; }
    const std::shared_ptr<ui::Label>& amountLabel() const { return amountLabel_; }
    const std::shared_ptr<YPCardPropertyCell>& cardCell() const { return cardCell_; }
    const std::shared_ptr<YPCardPropertyCell>& ownerCell() const { return ownerCell_; }
    const std::shared_ptr<YPCardPropertyCell>& certCell() const { return certCell_; }
    const std::shared_ptr<YPCardPropertyCell>& phoneCell() const { return phoneCell_; }
    const std::shared_ptr<ui::Button>& verifyButton() const { return verifyButton_; }

    // "立即验证".
    void verify();


private:
    YPCardModel YPCard_;
    std::shared_ptr<YPOrder> YPOrder_;
    std::shared_ptr<ui::Label> orderNumberLabel_, amountLabel_;
    std::shared_ptr<YPCardPropertyCell> cardCell_, ownerCell_, certCell_, phoneCell_;
    std::shared_ptr<ui::Button> verifyButton_;
};
