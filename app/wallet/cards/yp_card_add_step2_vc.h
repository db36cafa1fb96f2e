#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/wallet/cards/card_form_vc.h"
#include "app/wallet/wallet_records.h"

class YPCardPropertyCell;
namespace ui {
class Button;
}

// "添加银行卡", step 2: the card from step 1 (bank and masked number), the
// holder and identity number, the phone of step 1 (fixed). "提  交" checks
// them in order and binds the card; a bound card takes the user back to
// the list two screens below and marks the wallet user stale. The keyboard
// manager is on while the screen shows. Main thread only.
class YPCardAddStep2VC : public CardFormVC, public Caller {
public:
    static constexpr const char* kBindingPath = "/pay/bankCardHandleProcess";
    static constexpr int kBindingAction = 12;

    void setYPPhoneStr(std::string phone) { YPPhoneStr_ = std::move(phone); }
    void setYPCard(YPCardModel card) { YPCard_ = std::move(card); }
    const std::string& YPPhoneStr() const { return YPPhoneStr_; }
    const YPCardModel& YPCard() const { return YPCard_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<YPCardPropertyCell>& cardCell() const { return cardCell_; }
    const std::shared_ptr<YPCardPropertyCell>& ownerCell() const { return ownerCell_; }
    const std::shared_ptr<YPCardPropertyCell>& certCell() const { return certCell_; }
    const std::shared_ptr<YPCardPropertyCell>& phoneCell() const { return phoneCell_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

    // "提  交".
    void submit();

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    std::string YPPhoneStr_;
    YPCardModel YPCard_;
    std::shared_ptr<YPCardPropertyCell> cardCell_, ownerCell_, certCell_, phoneCell_;
    std::shared_ptr<ui::Button> submitButton_;
};
