/*
 * Wraps each gateway operation in the same steps: read and check the body, run the operation or
 * build a refusal, log the outcome, sign the reply. Operations see a verified Call and return an
 * Answer made with success or refusal, so they never handle keys or signatures themselves.
 */
#include "sandbox/gateway/gateway_server.h"

#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/peer_keys.h"

namespace sandbox::gateway {

void addOperation(Installer& installer, std::string_view name, Operation operation) {
    // An owned copy, because the handler outlives this call and the view's text might not.
    const std::string txCode(name);
    installer.routes(ServerId::Gateway)
        .post("/service/" + txCode + ".dow", [txCode, operation](const Request& request, Context& context) {
            const std::string& key = context.keys.gatewayMd5Key;
            GatewayRequest read = readGatewayRequest(request.body, key);
            Answer answer;
            if (read.status == GatewayRequest::Status::Malformed) {
                answer = refusal("98", "请求报文格式错误");
            } else if (read.status == GatewayRequest::Status::BadSignature) {
                answer = refusal(kBadSignatureCode, kBadSignature);
            } else {
                answer = operation(Call{std::move(read.fields), std::move(read.extras), request.origin}, context);
            }
            // Card, phone and identity numbers, codes and signatures stay out.
            platform::logInfo("sandbox: gateway " + txCode + " txStatus " + answer.fields["txStatus"]);
            // Refusals are signed as well, including those for a malformed body or a bad
            // signature.
            return Reply::json(signedReply(answer.fields, key, answer.extras));
        });
}

Answer success(Fields fields, platform::Value extras) {
    // Set last, so it replaces any "txStatus" already among the fields.
    fields["txStatus"] = kOk;
    return {std::move(fields), std::move(extras)};
}

Answer refusal(std::string_view code, std::string_view message) {
    return {{{"txStatus", std::string(code)}, {"errorMsg", std::string(message)}}, {}};
}

std::string sampleCode(Context& context) {
    return context.db.scalar("SELECT value FROM meta WHERE key = 'sms.code'").value_or("123456");
}

}  // namespace sandbox::gateway
