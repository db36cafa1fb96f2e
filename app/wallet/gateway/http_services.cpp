/*
 * Sends one POST and turns every outcome into a numbered delegate call. An exchange runs from
 * doGet through completed to report, while failures found before sending skip straight to a posted
 * report. Callbacks hold the client weakly, so it must be owned by a shared_ptr: without one they
 * find no client and no answer arrives.
 */
#include "app/wallet/gateway/http_services.h"

#include "app/wallet/gateway/gateway_reply.h"

#include "app/wallet/gateway/u_public.h"
#include "platform/runtime/run_loop.h"

HttpServices::~HttpServices() { task_.cancel(); }

void HttpServices::doGet(int tag, const std::string& url, const std::string& body) {
    tag_ = tag;
    std::weak_ptr<HttpServices> weak = weak_from_this();
    // Failures found before sending still answer on a later turn, never
    // inside the call that started the exchange.
    auto later = [weak, tag](int code, std::string msg) {
        platform::RunLoop::main().post([weak, tag, code, msg] {
            if (auto self = weak.lock()) self->report(tag, code, msg, {});
        });
    };
    if (!uPublic::connectedToNetwork()) return later(1009, "请连接网络");
    if (url.empty()) return later(1001, "1001-无效URL地址");
    auto request = platform::HttpRequest::postRaw(url, body,
                                                  {{"Content-Type", "application/json;charset=UTF-8"},
                                                   {"Content-Length", std::to_string(body.size())},
                                                   {"Content-Language", "en-US"}});
    request.timeoutSeconds = kTimeoutSeconds;
    // The tag travels with the callback rather than being read from tag_, so a later doGet cannot
    // change the number this exchange reports.
    task_ = platform::HttpClient::shared().send(std::move(request), [weak, tag](platform::HttpResult result) {
        if (auto self = weak.lock()) self->completed(tag, std::move(result));
    });
}

// Errors about the request itself become 1000; all others, such as a timeout, become 1002.
void HttpServices::completed(int tag, platform::HttpResult result) {
    if (result.error) {
        switch (result.error->code) {
        case platform::HttpErrorCode::InvalidUrl:
        case platform::HttpErrorCode::UnsupportedScheme:
        case platform::HttpErrorCode::InvalidRequest: return report(tag, 1000, "1000-创建链接失败", {});
        default: return report(tag, 1002, "1002-服务异常，请稍候再试...", {});
        }
    }
    // A result without an error is taken to carry a response.
    const GatewayReply reply = GatewayReply::read(result.response->body);
    report(tag, reply.errorCode, reply.message, reply.data);
}

void HttpServices::report(int tag, int errorCode, const std::string& msg, const platform::Value& data) {
    // Keeps the client alive until the delegate returns, since the delegate may drop its last
    // owner inside finished.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->finished(tag, errorCode, msg, data);
}
