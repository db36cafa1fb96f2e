/*
 * Connects the push router to the payment client by filling in its cloud-pay hook. The hook
 * captures nothing and passes its arguments on, moving the result callback.
 */
#include "app/wallet/gateway/gateway_services.h"

#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/ruvo_payment.h"

namespace GatewayServices {

void installPushHooks(PushRouteHooks& hooks) {
    hooks.cloudPay = [](const PushRouteHooks::Screen& top, const std::string& scheme, const std::string& orderParam,
                        const std::string& userParam, PushRouteHooks::PayResult result) {
        RuvoPayment::toCloudPay(top, scheme, orderParam, userParam, std::move(result));
    };
}

}  // namespace GatewayServices
