#include "app/wallet/gateway/http_services_asyc.h"

#include "platform/net/http_client.h"
#include "platform/text/utf16.h"

std::string HttpServicesAsyc::doGet(const std::string& url, const std::string& body) {
    auto request =
        platform::HttpRequest::postRaw(url, body, {{"Content-Type", "application/json; charset=utf-8"}});
    const platform::HttpResult result = platform::HttpClient::sendSync(std::move(request));
    // A reply that does not decode as UTF-8 is no text either.
    if (!result.response || !platform::isValidUtf8(result.response->body)) return {};
    return result.response->body;
}
