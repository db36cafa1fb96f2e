#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/dez_picker_view.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// "付款": the one-time pay code a merchant's cashier scans, as digits, a
// Code 128 bar code and a QR symbol, for the pay source chosen ("00" the
// balance, "99" a new card, "01", "02", … a bound card by position). A new
// code is asked every minute while the screen shows, at once when it shows
// again (a covered code may have been used or has expired), on the refresh
// area and on every change of source. A failed request keeps the old code
// and stops the automatic refresh. The code never reaches the log.
// Main thread only.
class ZodOze_QRCodeVC : public KQ_BaseViewController, public DEZPickerViewDelegate {
public:
    static constexpr const char* kCodePath = "/user/random";
    static constexpr int kCodeAction = 10;
    static constexpr int kRefreshSeconds = 60;
    static constexpr const char* kBalanceCode = "00";
    static constexpr const char* kNewCardCode = "99";
    static constexpr const char* kPickerTitle = "选择优先支付方式";
    static constexpr const char* kHelpPath = "/web/pay/payintro.html";

    // The code of the bound card at a position counted from 1: "01" … "09",
    // then "10", "11", ….
    static std::string cardCode(int position);
    // "余额支付(1286.50)": the first e-account's spendable balance; "0.00"
    // without one.
    static std::string balanceText();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const std::string& YPIndex() const { return YPIndex_; }
    const std::optional<YPCardModel>& selectModel() const { return selectModel_; }
    bool canLoadCode() const { return canLoadCode_; }
    int refreshTime() const { return refreshTime_; }
    // Whether a countdown is running (a step is scheduled).
    bool countdownRunning() const { return countdownRunning_; }
    const std::string& payCode() const { return payCode_; }

    const std::shared_ptr<ui::ImageView>& YPBarCode() const { return YPBarCode_; }
    const std::shared_ptr<ui::ImageView>& YPQRCode() const { return YPQRCode_; }
    const std::shared_ptr<ui::Label>& YPCodeLabel() const { return YPCodeLabel_; }
    const std::shared_ptr<ui::Label>& YPSelectedLabel() const { return YPSelectedLabel_; }
    const std::shared_ptr<ui::Button>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<ui::Button>& changeButton() const { return changeButton_; }
    const std::shared_ptr<DEZPickerView>& picker() const { return picker_; }

    // Asks a code for the source.
    void requestCode(const std::string& source);
    // The refresh area.
    void refreshClick();
    // "更改": the source picker.
    void changeClick();
    // The help page.
    void helpClick();

    void DEZPickerViewDidSelectIndex(int index) override;

private:
    class CodeRequest;
    void codeReply(std::uint64_t sequence, const std::optional<std::string>& data);
    void showCode(const std::string& code);
    void restartCountdown();
    void step(std::uint64_t chain);
    void stopCountdown();
    std::string sourceText() const;

    std::string YPIndex_;
    std::optional<YPCardModel> selectModel_;
    std::vector<YPCardModel> cards_;
    bool canLoadCode_ = false;
    int refreshTime_ = 0;
    bool countdownRunning_ = false;
    bool hidden_ = false;
    std::string payCode_;
    // Only the latest request's reply counts; only the latest chain steps.
    std::uint64_t requestSequence_ = 0;
    std::uint64_t countdownChain_ = 0;

    std::shared_ptr<ui::ImageView> YPBarCode_;
    std::shared_ptr<ui::ImageView> YPQRCode_;
    std::shared_ptr<ui::Label> YPCodeLabel_;
    std::shared_ptr<ui::Label> YPSelectedLabel_;
    std::shared_ptr<ui::Button> refreshButton_;
    std::shared_ptr<ui::Button> changeButton_;
    std::shared_ptr<DEZPickerView> picker_;
};
