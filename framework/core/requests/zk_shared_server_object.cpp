/*
 * Builds the signed address for one user's call and sends requests, giving each outcome back as a
 * code, a text and optional data. getHttpUrl hashes the password, makes a verify string from
 * account, time and digest, and returns the address as the result's data, which a caller can then
 * pass on as the url of a GET or POST. Both of those go through one send routine that escapes,
 * exchanges and reads the reply in that order and stops at the first failure. No state is kept
 * between calls.
 */
#include "framework/core/requests/zk_shared_server_object.h"

#include "framework/core/requests/api_reply.h"
#include "framework/core/requests/signed_request.h"
#include "framework/core/shared/framework_values.h"

namespace {

ZKSharedServerErrorObject result(std::int64_t code, std::string info, platform::Value data = {}) {
    return ZKSharedServerErrorObject{code, std::move(info), std::move(data)};
}

// The texts of one failure as the GET and the POST word them.
struct Wording {
    // Only the address failure has a code that depends on the method; 3010005 to 3010009 are fixed
    // in send() and shared by both.
    std::int64_t badAddressCode;
    const char* badAddress;
    const char* noRequest;
    const char* notText;
    const char* notJson;
    const char* succeeded;
};
constexpr Wording kGet{3010004, "链接地址转码失败", "创建http请求对象失败", "请求的数据转码失败", "json数据转换失败", "数据请求成功"};
constexpr Wording kPost{3010003, "链接地址组合失败", "创建HTTP请求失败", "请求结果转码失败", "json数据解析失败", "数据提交成功"};

// The checks must stay in this order: the response is dereferenced only once it is known to exist,
// and the reply's own verdict counts only after its text and JSON have been read.
ZKSharedServerErrorObject send(const std::string& method, const std::string& address, std::string body,
                               const Wording& wording, bool keepData) {
    const auto escaped = zk::escapeRequestAddress(address);
    if (!escaped) return result(wording.badAddressCode, wording.badAddress);
    const auto outcome = zk::exchange(method, *escaped, std::move(body), ZKSharedServerObject::kTimeoutSeconds);
    if (outcome.unsendable) return result(3010005, wording.noRequest);
    if (!outcome.response) return result(3010006, "发送http请求失败");
    // The status is not examined: an error page's JSON speaks for itself.
    const auto reply = zk::readApiReply(outcome.response->body);
    if (reply.form == zk::ApiReply::Form::NotText) return result(3010007, wording.notText);
    if (reply.form == zk::ApiReply::Form::NotJson) return result(3010008, wording.notJson);
    // The info is the server's own code here instead of one of the wording texts, and "(null)"
    // when the reply carries none.
    if (!reply.succeeded) return result(3010009, reply.resultCode.value_or("(null)"));
    return result(0, wording.succeeded, keepData ? reply.data : platform::Value());
}

}  // namespace

std::optional<std::string> ZKSharedServerObject::getStringMD5(const std::optional<std::string>& text) {
    return zk::digestOrNone(text);
}

ZKSharedServerErrorObject ZKSharedServerObject::getHttpUrl(const std::optional<std::string>& base,
                                                           const std::optional<std::string>& prefix,
                                                           const std::optional<std::string>& method,
                                                           std::uint64_t userType,
                                                           const std::optional<std::string>& account,
                                                           const std::optional<std::string>& password) {
    // Only a missing part is refused; an empty text passes and simply adds nothing to the address.
    if (!base || !prefix || !method) return result(3020001, "服务器地址/方法名为空");
    const auto passwordDigest = getStringMD5(password);
    // Tested before the digest, so when account and password are both missing the answer is
    // 3020002.
    if (!account) return result(3020002, "当前用户类型的账号为空");
    if (!passwordDigest) return result(3020003, "当前用户类型的密码为空");
    // Read once and used for both the verify string and the address; two readings could fall in
    // different seconds and disagree.
    const std::string time = zk::signingTime();
    if (time.empty()) return result(3020004, "当前时间获取失败");
    const std::string verify = zk::verifyString(*account, time, *passwordDigest);
    if (verify.empty()) return result(3020005, "参数加密失败");
    return result(0, "操作成功", zk::signedAddress(*base + *prefix + *method, *account, userType, time, verify));
}

ZKSharedServerErrorObject ZKSharedServerObject::requestFromServers(const std::optional<std::string>& url,
                                                                   const std::optional<std::string>& query) {
    if (!url) return result(3010002, "http请求的url为空");
    const std::string address = query ? *url + "&" + *query : *url;
    return send("GET", address, {}, kGet, true);
}

ZKSharedServerErrorObject ZKSharedServerObject::postToServers(const std::optional<std::string>& url,
                                                              const platform::Value& body) {
    if (!url) return result(3010002, "http请求的url为空");
    // Starting from an empty object keeps the top level of the JSON sent an object.
    platform::Value copy = platform::Value::object();
    for (const auto& [key, value] : body.members()) copy.set(key, value);
    return send("POST", *url, copy.toJSON(true), kPost, false);
}
