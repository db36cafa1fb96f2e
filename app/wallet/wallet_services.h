#pragma once

struct PushRouteHooks;
struct ScreenOpeners;

// What the wallet gives the rest of the application at start-up: its
// screens in the opener table and its part of the push router.
namespace WalletServices {

void installScreens(ScreenOpeners& openers);
// The wallet user's return screen, the envelope's decipher, the wallet's
// balance and cards, the order closing, and the frame's load of the wallet
// user.
void installPushHooks(PushRouteHooks& hooks);

}  // namespace WalletServices
