/*
 * Carries out the older layer's calls as a chain of steps, each with its own failure code. The GET
 * and the POST go through sign, escapeRequestAddress, exchange and readReply; the upload shares
 * the first two but sends a multipart body of its own and goes by the HTTP status, and the
 * download uses an unsigned address. The first step that fails ends the call, so the order of the
 * checks decides which code the caller sees. Where a call can answer nullopt, that means the
 * network probe failed, and no dictionary is made.
 */
#include "framework/core/requests/zk_old_shared_lib_interface.h"

#include "framework/core/requests/api_reply.h"
#include "framework/core/requests/signed_request.h"
#include "framework/core/requests/zk_old_lib_error_list.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "platform/device/reachability.h"
#include "platform/image/image_codec.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "platform/store/atomic_file.h"

namespace {

// `code` must not be null, as a std::string is built from it.
platform::Value errorInfo(const char* code, const platform::Value& payload = {}) {
    return ZKOldLibErrorList::getErrorInfo(std::string(code), payload);
}

// The signed address of base + method for the account type, or the code
// that says which piece was missing.
struct Signed {
    // Exactly one of the two is set: callers test the address first and read failure only when it
    // is empty.
    std::optional<std::string> address;
    const char* failure = nullptr;
};

Signed sign(const std::string& prefix, std::int32_t accountType) {
    const auto account = ZKOldSharedInterface::getLoginAccount(accountType);
    // An empty password counts as missing here, since digestOrNone gives none for it. When account
    // and password are both missing, the account's code is the one reported.
    const auto passwordDigest = zk::digestOrNone(ZKOldSharedInterface::getLoginPasswd(accountType));
    if (!account) return {std::nullopt, "000003"};
    if (!passwordDigest) return {std::nullopt, "000004"};
    // Taken once and used for both the digest and the address: two readings could differ, and the
    // address would then carry a time the digest was not made from.
    const std::string time = zk::signingTime();
    if (time.empty()) return {std::nullopt, "000005"};
    const std::string verify = zk::verifyString(*account, time, *passwordDigest);
    if (verify.empty()) return {std::nullopt, "000006"};
    return {zk::signedAddress(prefix, *account, static_cast<std::uint64_t>(accountType), time, verify), nullptr};
}

// The reply of a GET or POST as the layer reports it.
platform::Value readReply(const zk::Exchange& outcome, bool keepData) {
    // Tested before the response, which is empty in this case too; the other way round "000009"
    // could not be told from "000010".
    if (outcome.unsendable) return errorInfo("000009");
    if (!outcome.response) return errorInfo("000010");
    const auto reply = zk::readApiReply(outcome.response->body);
    if (reply.form != zk::ApiReply::Form::Json) return errorInfo("000012");
    // The server's own code is passed on. A JSON reply without a resultCode ends up here as well
    // and gives a dictionary without errCode.
    if (!reply.succeeded) return ZKOldLibErrorList::getErrorInfo(reply.resultCode);
    // A JSON null is treated like missing data, so outInfo is either a real value or left out.
    const bool hasData = keepData && !reply.data.isAbsent() && !reply.data.isNull();
    return errorInfo("000000", hasData ? reply.data : platform::Value());
}

// The name is placed between quotes on a header line of the part, where these characters would
// close the quotes or the line.
bool breaksPartHeader(const std::string& name) { return name.find_first_of("\r\n\"") != std::string::npos; }

// The picture of a file as PNG, or as JPEG at full quality when it cannot be PNG.
std::string imageBytes(const std::string& path) {
    // An empty result stands for each way this can fail: the file cannot be read, is no picture
    // that can be decoded, or can be encoded in neither format.
    const auto file = platform::readFile(path);
    if (!file) return {};
    const auto bitmap = platform::decodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()));
    if (!bitmap) return {};
    auto encoded = platform::encodePNG(*bitmap);
    // Tried only after PNG has failed, because JPEG loses detail even at full quality.
    if (!encoded) encoded = platform::encodeJPEG(*bitmap, 1.0);
    return encoded ? std::string(encoded->begin(), encoded->end()) : std::string();
}

}  // namespace

std::optional<std::string> ZKOldSharedLibInterface::getMD5(const std::optional<std::string>& text) {
    return zk::digestOrNone(text);
}

bool ZKOldSharedLibInterface::isNetworkExist() {
    const std::string probe = zk::settings::probeAddress();
    // Asks the system about the probe's host first, which spares the wait for a request that has
    // no way out.
    if (platform::NetworkConditions::status(platform::Reachability::hostOfURL(probe)) ==
        platform::NetworkStatus::NotReachable)
        return false;
    auto request = platform::HttpRequest::get(probe);
    request.timeoutSeconds = kProbeSeconds;
    // Getting an answer is enough; its HTTP status is not looked at here.
    return platform::HttpClient::sendSync(std::move(request)).ok();
}

platform::Value ZKOldSharedLibInterface::requestFromServers(const std::optional<std::string>& base,
                                                            const std::optional<std::string>& method,
                                                            std::int32_t accountType,
                                                            const std::optional<std::string>& query) {
    if (!base || !method) return errorInfo("000001");
    auto signedAddress = sign(*base + *method, accountType);
    if (!signedAddress.address) return errorInfo(signedAddress.failure);
    std::string address = *signedAddress.address;
    // The query is joined on before escaping, and its "&" and "=" keep their meaning as
    // separators. A caller with "&" inside a value has to pass it as "%26".
    if (query) address += "&" + *query;
    const auto escaped = zk::escapeRequestAddress(address);
    if (!escaped) return errorInfo("000008");
    return readReply(zk::exchange("GET", *escaped, {}, kTimeoutSeconds), true);
}

std::optional<platform::Value> ZKOldSharedLibInterface::postToServers(const std::optional<std::string>& base,
                                                                      const std::optional<std::string>& method,
                                                                      std::int32_t accountType,
                                                                      const platform::Value& body) {
    // Comes before the argument checks, so with the network down even a call with missing
    // arguments answers nullopt and not "000001".
    if (!isNetworkExist()) return std::nullopt;
    // Account types start at 1 for the POST and the upload; requestFromServers does not make this
    // check.
    if (accountType < 1) return errorInfo("000016");
    if (!base || !method || body.isAbsent() || body.isNull()) return errorInfo("000001");
    auto signedAddress = sign(*base + *method, accountType);
    if (!signedAddress.address) return errorInfo(signedAddress.failure);
    const auto escaped = zk::escapeRequestAddress(*signedAddress.address);
    if (!escaped) return errorInfo("000008");
    platform::Value copy = platform::Value::object();
    // The members go into a fresh object, so what is sent is a JSON object, "{}" at the least.
    for (const auto& [key, value] : body.members()) copy.set(key, value);
    // Unlike the GET, the POST drops the reply's data: success gives "000000" without outInfo.
    return readReply(zk::exchange("POST", *escaped, copy.toJSON(true), kTimeoutSeconds), false);
}

std::optional<platform::Value> ZKOldSharedLibInterface::upLoadImageToServers(
    const std::optional<std::string>& base, const std::optional<std::string>& method, std::int32_t accountType,
    const std::optional<std::string>& picFilePath, const std::optional<std::string>& picFileName) {
    if (!isNetworkExist()) return std::nullopt;
    if (accountType < 1) return errorInfo("000016");
    if (!base || !method) return errorInfo("000001");
    auto signedAddress = sign(*base + *method, accountType);
    if (!signedAddress.address) return errorInfo(signedAddress.failure);
    const auto escaped = zk::escapeRequestAddress(*signedAddress.address);
    if (!escaped) return errorInfo("000008");
    // The file and its name are looked at only from here on, so a missing login is reported before
    // a bad file name.
    return postRequestWithURL(*escaped, picFilePath, picFileName);
}

platform::Value ZKOldSharedLibInterface::postRequestWithURL(const std::string& escapedUrl,
                                                            const std::optional<std::string>& picFilePath,
                                                            const std::optional<std::string>& picFileName) {
    // A missing name is sent as an empty filename, not refused.
    const std::string fileName = picFileName.value_or("");
    if (breaksPartHeader(fileName)) return errorInfo("000001");
    const std::string boundary = kBoundary;
    std::string body;
    // Without a path no part is written, and the body consists of the closing boundary alone.
    if (picFilePath) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"pic\"; filename=\"" + fileName + "\"\r\n";
        body += "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n";
        // The picture is decoded and encoded again, so the bytes sent can differ from those in the
        // file.
        body += imageBytes(*picFilePath);
    }
    // The line break in front belongs to the boundary, not to the picture, and the two dashes at
    // the end mark the last boundary.
    body += "\r\n--" + boundary + "--";
    platform::HttpRequest request;
    request.method = "POST";
    request.url = escapedUrl;
    request.timeoutSeconds = kProbeSeconds;
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    // Has to be read before the body is moved into the request below, after which its size can no
    // longer be relied on.
    request.setHeader("Content-Length", std::to_string(body.size()));
    request.body = std::move(body);
    const auto result = platform::HttpClient::sendSync(std::move(request));
    // Success is judged by the HTTP status alone and the reply is not parsed. With another status
    // the reply's raw text is handed over as outInfo; when no reply came, outInfo is left out.
    if (result.ok() && result.response->isSuccess()) return errorInfo("000000");
    return errorInfo("000017", result.ok() ? platform::Value(result.response->body) : platform::Value());
}

std::optional<platform::Value> ZKOldSharedLibInterface::downLoadImageFromServer(
    const std::optional<std::string>& base, const std::optional<std::string>& picPath,
    const std::optional<std::string>& storePath) {
    if (!isNetworkExist()) return std::nullopt;
    if (!base || !picPath || !storePath) return errorInfo("000001");
    // Here the slash is put in between, unlike in the signed calls, so base and path are given
    // without one at the joint.
    const auto escaped = zk::escapeRequestAddress(*base + "/" + *picPath);
    if (!escaped) return errorInfo("000008");
    auto request = platform::HttpRequest::get(*escaped);
    request.timeoutSeconds = kTimeoutSeconds;
    const auto result = platform::HttpClient::sendSync(std::move(request));
    // An empty body counts as a failed download. The status is not examined, so an error page with
    // a text body passes this line and ends as "000014" when it cannot be decoded.
    if (!result.ok() || result.response->body.empty()) return errorInfo("000013");
    const auto& data = result.response->body;
    const auto bitmap = platform::decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    if (!bitmap) return errorInfo("000014");
    const auto png = platform::encodePNG(*bitmap);
    // The file is touched only after the picture has been decoded and encoded, so a failure in an
    // earlier step leaves a picture already stored there as it was. A failed encoding and a failed
    // write share one code.
    if (!png || !platform::writeFileAtomically(*storePath, *png)) return errorInfo("000015");
    return errorInfo("000000");
}

platform::Value ZKOldSharedLibInterface::saveToTXTFromNSString(const std::optional<std::string>& text,
                                                               const std::optional<std::string>& storePath) {
    // Only a missing text is refused; an empty one is written and gives an empty file.
    if (!text || !storePath) return errorInfo("000001");
    return errorInfo(platform::writeFileAtomically(*storePath, *text) ? "000000" : "000002");
}
