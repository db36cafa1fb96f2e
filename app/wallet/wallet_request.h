#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/caller.h"
#include "platform/value/value.h"

// The one way a wallet request goes out: the members as compact JSON,
// enciphered by YPEncrypto, "+" written "%2B", in the body "param=…", posted
// through DataAccess. Only the address and the envelope reach the log.
// Main thread only.
class WalletRequest {
public:
    static constexpr std::string_view kServerBaseSetting = "walletServerBase";
    static constexpr std::string_view kRealNameAddressSetting = "walletRealNameAddress";

    // The wallet server's base (ending in its context "/pay") and the path.
    static std::string address(std::string_view operationPath);
    // The real-name operation's own full address.
    static std::string realNameAddress();
    // The signed-in user's token as requests carry it ("" when none).
    static std::string userToken();

    // "param=" and the escaped envelope of the members' JSON text; none when
    // the text does not encipher.
    static std::optional<std::string> body(const platform::Value& members);
    // Sends the members to the address; the caller's finishLoadData follows
    // with the action. A text that does not encipher sends nothing: the
    // caller hears "no reply" on the next turn of the main loop.
    static void send(const std::string& url, const platform::Value& members, std::shared_ptr<Caller> caller,
                     int action);
};
