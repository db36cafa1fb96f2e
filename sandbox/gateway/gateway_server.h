#pragma once

#include <functional>
#include <string_view>

#include "sandbox/core/router.h"
#include "sandbox/gateway/gateway_request.h"

namespace sandbox {
class Installer;
}

// What the gateway's features share: every operation is a signed JSON
// request at "/paymd-manager-web/service/<name>.dow"; the reply is signed
// too. The log shows the operation and its "txStatus" only.
namespace sandbox::gateway {

inline constexpr const char* kOk = "00";
inline constexpr const char* kBadSignatureCode = "99";
inline constexpr const char* kBadSignature = "签名错误";

// The request's texts (signed), its unsigned objects, the caller's origin.
struct Call {
    Fields fields;
    platform::Value extras;
    std::string origin;
    std::string text(std::string_view name) const {
        auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    }
};
// The reply's texts and unsigned objects.
struct Answer {
    Fields fields;
    platform::Value extras;
};
using Operation = std::function<Answer(const Call& call, Context& context)>;

// Registers "/service/<name>.dow": the body read and its signature checked
// ("99" "签名错误" otherwise) before the operation runs.
void addOperation(Installer& installer, std::string_view name, Operation operation);

Answer success(Fields fields = {}, platform::Value extras = {});
Answer refusal(std::string_view code, std::string_view message);

// The SMS code the sandbox sends (meta "sms.code", "123456" by default).
std::string sampleCode(Context& context);

}  // namespace sandbox::gateway
