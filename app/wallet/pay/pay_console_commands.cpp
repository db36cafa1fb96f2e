/*
 * Registers a console command that plays the till: it charges the pay code now on screen through
 * the cashier's address and prints the outcome. The command's checks run first and end with an
 * error line; after that one form post goes out, and its reply is read in a callback that may run
 * after the console has gone. The code shown on screen is read when the command runs, so the
 * pay-code screen must be on top at that moment.
 */
#include "app/wallet/pay/pay_console_commands.h"

#include <memory>
#include <string>

#include "app/wallet/pay/zod_oze_qr_code_vc.h"
#include "app/wallet/wallet_request.h"
#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/value/value.h"

namespace {

// 维萨便利店, the sandbox's till.
constexpr const char* kStoreNo = "S003";
constexpr std::string_view kContext = "/pay";

// The cashier sits beside the wallet server's context.
std::string cashierAddress() {
    // A base ending in "/pay" loses those four characters before the cashier's path is added, so
    // ".../pay" becomes ".../merchant/chargePayCode". A base without that ending is used as it
    // stands.
    std::string base = platform::Settings::shared().string(WalletRequest::kServerBaseSetting);
    if (base.ends_with(kContext)) base.resize(base.size() - kContext.size());
    return base + "/merchant/chargePayCode";
}

}  // namespace

void registerPayConsoleCommands(ui::Console& console) {
    // Owned by the command: a reply after the console went prints nowhere.
    auto alive = std::make_shared<ui::Console*>(&console);
    console.addCommand(
        "charge", "charge TXAMT [DISCAMT]", "the cashier at 维萨便利店 charges the pay code on screen",
        [alive](ui::Console& c, const ui::ConsoleCommandLine& line) {
            // One or two amounts are accepted. They are sent as typed; nothing here checks that
            // they are numbers.
            if (line.args.empty() || line.args.size() > 2) return c.error("usage: charge TXAMT [DISCAMT]");
            auto navigation = ui::Driver::visibleNavigationController();
            // The cast gives null when another screen is on top, and the next check treats that
            // like an empty code.
            auto screen = navigation ? std::dynamic_pointer_cast<ZodOze_QRCodeVC>(navigation->topViewController())
                                     : nullptr;
            if (!screen || screen->payCode().empty()) return c.error("no pay code on screen");
            const std::string tx = line.args[0];
            // Without a second amount there is no discount: "charge 10" sends 10 for both values,
            // "charge 10 8" sends txAmt 10 and discAmt 8.
            const std::string disc = line.args.size() > 1 ? line.args[1] : tx;
            // The callback must hold the weak pointer: a strong one would keep the marker alive
            // and let the reply print to a destroyed console.
            std::weak_ptr<ui::Console*> weak = alive;
            platform::HttpClient::shared().send(
                platform::HttpRequest::postForm(cashierAddress(), {{"payCode", screen->payCode()},
                                                                   {"txAmt", tx},
                                                                   {"discAmt", disc},
                                                                   {"storeNo", kStoreNo}}),
                [weak](platform::HttpResult result) {
                    auto console = weak.lock();
                    if (!console) return;
                    // The body is touched only after ok(), so a failed transfer and a body that is
                    // not JSON both end as an empty reply.
                    const auto reply = result.ok() ? platform::Value::parseJSON(result.response->body) : std::nullopt;
                    if (!reply || !reply->isObject()) return (*console)->error("the cashier did not answer");
                    // Just the text "0" counts as charged; other results print the cashier's own
                    // message.
                    if ((*reply)["result"].stringValue() != "0")
                        return (*console)->error("refused: " + (*reply)["message"].stringValue());
                    (*console)->print("charged: order " + (*reply)["merOrderId"].stringValue());
                });
            // Says that the request was handed over, not that it succeeded; the outcome is the
            // callback's line.
            c.print("charging " + tx + " (to pay " + disc + ") at 维萨便利店");
        });
}
