#pragma once

struct PushRouteHooks;

// What the payment-gateway client gives the shell at start-up: the push
// router's cloud-pay page.
namespace GatewayServices {

void installPushHooks(PushRouteHooks& hooks);

}  // namespace GatewayServices
