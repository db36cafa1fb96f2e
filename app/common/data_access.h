#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/caller.h"
#include "platform/net/http_response.h"

// Gathers the reply of one request and makes its single call back. It owns
// the caller, so a caller whose screen has gone still hears its answer.
class DataLoadDelegate {
public:
    DataLoadDelegate(std::shared_ptr<Caller> caller, int action);
    static std::shared_ptr<DataLoadDelegate> initWithDelegate(std::shared_ptr<Caller> caller, int action);

    // Connection events, on the main queue.
    void didReceiveResponse(int status);
    void didReceiveData(std::string_view chunk);
    void didFailWithError(const platform::HttpError& error);
    void didFinishLoading();

    const std::shared_ptr<Caller>& caller() const { return caller_; }
    int action() const { return action_; }
    const std::string& data() const { return data_; }
    bool answered() const { return answered_; }

private:
    void answer(std::optional<std::string> data);

    std::shared_ptr<Caller> caller_;
    int action_ = 0;
    std::string data_;
    int status_ = 0;
    bool answered_ = false;
};

// The plain request class: one asynchronous POST per call to an address the
// caller built, carrying the caller's bytes unchanged and no header of its
// own; no status check, no retry, no cancelling. Escaping is the callers'
// business.
class DataAccess {
public:
    static constexpr double kDefaultTimeoutSeconds = 30.0;

    static DataAccess& instance();

    // Starts the request and returns at once; the caller's finishLoadData
    // follows later on the main queue, never inside this call. A null caller
    // sends the request and drops its answer.
    void getDataWithURL(std::string url, std::string params, std::shared_ptr<Caller> caller, int action);

    // The overall limit of each request, connecting included. Tests lower it.
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    double timeoutSeconds() const { return timeoutSeconds_; }

    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

private:
    DataAccess() = default;
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
};
