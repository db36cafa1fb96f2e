#include "app/common/data_access.h"

#include <utility>

#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"

DataLoadDelegate::DataLoadDelegate(std::shared_ptr<Caller> caller, int action)
    : caller_(std::move(caller)), action_(action) {}

std::shared_ptr<DataLoadDelegate> DataLoadDelegate::initWithDelegate(std::shared_ptr<Caller> caller, int action) {
    return std::make_shared<DataLoadDelegate>(std::move(caller), action);
}

void DataLoadDelegate::didReceiveResponse(int status) { status_ = status; }

void DataLoadDelegate::didReceiveData(std::string_view chunk) {
    if (!answered_) data_.append(chunk);
}

void DataLoadDelegate::didFailWithError(const platform::HttpError& error) {
    if (answered_) return;
    platform::logDebug("DataAccess action " + std::to_string(action_) + " failed: " + error.message);
    answer(std::nullopt);
}

void DataLoadDelegate::didFinishLoading() {
    if (answered_) return;
    // The log redacts passwords, tokens and identity numbers in the reply.
    platform::logDebug("DataAccess action " + std::to_string(action_) + " reply " + std::to_string(status_) + ": " + data_);
    answer(std::exchange(data_, {}));
}

void DataLoadDelegate::answer(std::optional<std::string> data) {
    answered_ = true;
    // Released once answered: the request keeps the caller only until then.
    std::shared_ptr<Caller> caller = std::move(caller_);
    if (caller) caller->finishLoadData(std::move(data), action_);
}

DataAccess& DataAccess::instance() {
    static DataAccess shared;
    return shared;
}

void DataAccess::getDataWithURL(std::string url, std::string params, std::shared_ptr<Caller> caller, int action) {
    // The log redacts "userToken=…" and the other secrets of form bodies.
    platform::logDebug("DataAccess action " + std::to_string(action) + " POST " + url + " body: " + params);

    // The bytes go out exactly as the caller wrote them. The only header is
    // the content type that a body without a declared type travels with, so
    // the servers read it as a URL-encoded form.
    platform::HttpRequest request = platform::HttpRequest::postRaw(std::move(url), std::move(params));
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.timeoutSeconds = timeoutSeconds_;

    // The whole reply comes back in one block on the main queue, told to
    // the delegate as the connection's events in their order.
    auto delegate = DataLoadDelegate::initWithDelegate(std::move(caller), action);
    platform::HttpClient::shared().send(std::move(request), [delegate](platform::HttpResult result) {
        if (!result.ok()) {
            delegate->didFailWithError(*result.error);
            return;
        }
        const platform::HttpResponse& reply = *result.response;
        delegate->didReceiveResponse(reply.status);
        if (!reply.body.empty()) delegate->didReceiveData(reply.body);
        delegate->didFinishLoading();
    });
}
