/*
 * Builds a wallet request and posts it. Addresses come from the settings; the members become JSON,
 * then a cipher text, then a form body, which goes through DataAccess to the caller's
 * finishLoadData.
 */
#include "app/wallet/wallet_request.h"

#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/wallet/wallet_secrets.h"
#include "app/wallet/yp_encrypto.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"

namespace {

// In a form body a bare "+" reads as a space and would corrupt the Base64 text; "ab+c=" becomes
// "ab%2Bc=".
std::string escapedPlus(const std::string& envelope) {
    std::string out;
    out.reserve(envelope.size() + 16);
    for (char c : envelope) {
        if (c == '+') out += "%2B";
        else out += c;
    }
    return out;
}

}  // namespace

std::string WalletRequest::address(std::string_view operationPath) {
    return platform::Settings::shared().string(kServerBaseSetting) + std::string(operationPath);
}

std::string WalletRequest::realNameAddress() { return platform::Settings::shared().string(kRealNameAddressSetting); }

std::string WalletRequest::userToken() {
    const auto token = UserUtils::userInfo().token;
    // The words "NULL" and "null" count as no token.
    if (!token || *token == "NULL" || *token == "null") return {};
    return *token;
}

std::optional<std::string> WalletRequest::body(const platform::Value& members) {
    auto envelope = YPEncrypto::YPEncryptWithString(members.toJSON());
    if (!envelope) return std::nullopt;
    return "param=" + escapedPlus(*envelope);
}

void WalletRequest::send(const std::string& url, const platform::Value& members, std::shared_ptr<Caller> caller,
                         int action) {
    // Registered before the log lines below are written.
    WalletSecrets::addKeys();
    auto params = body(members);
    if (!params) {
        platform::logWarning("wallet request to " + url + " not sent: the request does not encipher");
        // Posted, not called directly, so the caller never hears back inside its own send.
        platform::RunLoop::main().post([caller = std::move(caller), action] {
            if (caller) caller->finishLoadData(std::nullopt, action);
        });
        return;
    }
    platform::logInfo("url=======" + url);
    // Skips the six characters of "param=".
    platform::logInfo("param=======" + params->substr(6));
    DataAccess::instance().getDataWithURL(url, std::move(*params), std::move(caller), action);
}
