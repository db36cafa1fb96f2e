#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/wallet/cards/card_form_vc.h"
#include "platform/ui/text_field.h"

class YPCardPropertyCell;
namespace ui {
class Button;
}

// "添加银行卡", step 1: the card number (at most 20 characters) and the
// phone the bank holds. "下一步" checks them in order, asks the wallet
// server's card-bin query and hands its record to step 2. The supported
// banks and the service agreement open as web pages. Main thread only.
class YPCardAddStep1 : public CardFormVC, public ui::TextFieldDelegate, public Caller {
public:
    static constexpr const char* kCardBinPath = "/pay/queryCardBinProcess";
    static constexpr int kCardBinAction = 12;
    static constexpr std::size_t kMaxCardNumber = 20;
    static constexpr const char* kBankListPath = "/web/bank/banklist.html";
    static constexpr const char* kAgreementPath = "/web/pay/agreement.html";

    void viewDidLoad() override;

    const std::shared_ptr<YPCardPropertyCell>& cardCell() const { return cardCell_; }
    const std::shared_ptr<YPCardPropertyCell>& phoneCell() const { return phoneCell_; }
    const std::shared_ptr<ui::Button>& bankListButton() const { return bankListButton_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& agreementButton() const { return agreementButton_; }

    // "下一步".
    void next();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
                                                const std::string& replacement) override;
    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    void openPage(const char* path, const char* title);

    std::shared_ptr<YPCardPropertyCell> cardCell_, phoneCell_;
    std::shared_ptr<ui::Button> bankListButton_, nextButton_, agreementButton_;
};
