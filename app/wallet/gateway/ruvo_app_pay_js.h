#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/script_context.h"
#include "platform/value/value.h"

class CashierDskControl;
class CloudPayController;

// The native object the gateway's pages call, registered as "RuvoAppPayJS"
// in the cashier's or the cloud-pay page's script context. Its calls arrive
// on the page's script thread: what touches a screen goes to the main
// thread, the card and express transactions run right there and the script
// waits for their reply text. The screens are held weakly (the page's
// context holds the bridge, the screen holds the page).
class RuvoAppPayJS : public ui::ScriptObject {
public:
    RuvoAppPayJS(std::weak_ptr<CashierDskControl> cashier, std::weak_ptr<CloudPayController> cloudPay);

    std::shared_ptr<CashierDskControl> cashierDskContro() const { return cashier_.lock(); }
    std::shared_ptr<CloudPayController> cloudPayController() const { return cloudPay_.lock(); }

    // Overlay captions.
    static constexpr const char* kCheckingCard = "     正在验证卡信息...";
    static constexpr const char* kPaying = "       正在发起支付...";
    static constexpr const char* kSendingSms = "       正在发送短信...";

private:
    using Args = std::vector<platform::Value>;
    using Text = std::optional<std::string>;

    // The order numbers: the cloud-pay page's, else the cashier's, else none.
    std::pair<Text, Text> orderNumbers() const;
    // Runs `work` with the cashier's overlay around it (no overlay elsewhere).
    std::string withOverlay(const char* caption, const std::function<std::string()>& work) const;
    void exportAll();

    std::weak_ptr<CashierDskControl> cashier_;
    std::weak_ptr<CloudPayController> cloudPay_;
};
