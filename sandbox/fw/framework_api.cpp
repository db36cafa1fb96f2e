/*
 * Establishes who signed a request and shapes the server's replies. authenticate reads the signed
 * query, takes the password digest from the settings or from fw_users depending on the account
 * type, and checks the signature against it. Handlers look at the returned variant first: a code
 * goes into refused, a Signer names the account to work on.
 */
#include "sandbox/fw/framework_api.h"

#include <optional>

#include "platform/crypto/digest.h"
#include "platform/runtime/clock.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "sandbox/fw/signature.h"

namespace sandbox::fw {

namespace {

using platform::Value;

const char* textOf(std::string_view code) {
    if (code == kMissingField) return "传入参数为空符串或null";
    if (code == kUnknownUser) return "用户不存在";
    if (code == kBadSignature) return "密钥验证失败";
    if (code == kUnknownPath) return "请求的数据不存在";
    // The text for a code that matches none of the lines above.
    return "无效参数导致的未知错误";
}

// The built-in passwords of anonymous (0) and host-application (3) accounts:
// the application's shipped settings.
std::optional<std::string> builtInPasswordMd5(const Context& context, long long utype) {
    const char* key = utype == 0 ? "frameworkAnonymousPassword" : utype == 3 ? "frameworkHostPassword" : nullptr;
    if (!key) return std::nullopt;
    // Read again at each call, so a changed password counts from the next request. A missing file,
    // broken JSON or an empty password gives no digest, which authenticate answers with
    // kBadSignature.
    const auto bytes = platform::readFile(context.resourceDir + "/settings.json");
    const auto settings = bytes ? Value::parseJSON(*bytes) : std::nullopt;
    if (!settings || !(*settings)[key].isString() || (*settings)[key].text().empty()) return std::nullopt;
    return platform::md5Hex((*settings)[key].text());
}

bool isKnown(Context& context, long long utype, const std::string& username) {
    return context.db.scalar("SELECT 1 FROM fw_users WHERE utype = ? AND username = ?", {utype, username}).has_value();
}

}  // namespace

std::variant<Signer, const char*> authenticate(const Request& request, Context& context, bool mustBeKnown) {
    const auto query = readSignedQuery(request.query);
    if (!query) return kMissingField;
    std::optional<std::string> passwordMd5;
    if (query->utype == 0 || query->utype == 3) {
        passwordMd5 = builtInPasswordMd5(context, query->utype);
    } else if (query->utype == 2 || query->utype == 4 || query->utype == 5) {
        passwordMd5 = context.db.scalar("SELECT password_md5 FROM fw_users WHERE utype = ? AND username = ?",
                                        {query->utype, query->username});
        if (!passwordMd5) return kUnknownUser;
    }
    // A type that neither branch handles has no digest and is refused here as well.
    if (!passwordMd5 || !signatureHolds(*query, *passwordMd5, platform::now(), context.timeZone)) return kBadSignature;
    // This matters for types 0 and 3, whose digest comes from the settings; the others were
    // already looked up in fw_users above.
    if (mustBeKnown && !isKnown(context, query->utype, query->username)) return kUnknownUser;
    return Signer{query->utype, query->username};
}


std::optional<std::string> textField(const Value& value) {
    if (value.isString()) return value.text();
    // A boolean is turned away explicitly, so true does not pass as a number.
    if (value.isNumber() && !value.isBoolean()) return value.stringValue();
    return std::nullopt;
}

Reply answered(Value data) {
    return Reply::json(Value::object({{"resultCode", kSuccess}, {"data", std::move(data)}}));
}

Reply refused(std::string_view code) { return refused(code, textOf(code)); }

Reply refused(std::string_view code, std::string_view text) {
    return Reply::json(Value::object({{"resultCode", code}, {"data", text}}));
}

}  // namespace sandbox::fw
