#pragma once

#include <memory>
#include <string>

#include "platform/net/http_client.h"
#include "platform/value/value.h"

// Told how one gateway exchange of HttpServices ended, on the thread that
// started it (the main thread). Error codes: 0 a reply (`returnData` the
// parsed JSON, absent when the text is no JSON), 1009 no network, 1001 no
// address, 1000 no connection could be made, 1002 the exchange failed, 1003
// a reply that is not UTF-8.
class HttpDelegate {
public:
    virtual ~HttpDelegate() = default;
    virtual void finished(int tag, int errorCode, const std::string& msg, const platform::Value& returnData) = 0;
};

// The gateway client that answers through a delegate: one POST of a JSON
// body at a time per call, 600 s at most. Exactly one delegate call per
// doGet (none once the client is gone). Main thread only.
class HttpServices : public std::enable_shared_from_this<HttpServices> {
public:
    static constexpr double kTimeoutSeconds = 600;

    explicit HttpServices(std::weak_ptr<HttpDelegate> delegate = {}) : delegate_(std::move(delegate)) {}
    ~HttpServices();

    void setDelegate(std::weak_ptr<HttpDelegate> delegate) { delegate_ = std::move(delegate); }
    int tag() const { return tag_; }

    void doGet(int tag, const std::string& url, const std::string& body);

private:
    void report(int tag, int errorCode, const std::string& msg, const platform::Value& data);
    void completed(int tag, platform::HttpResult result);

    std::weak_ptr<HttpDelegate> delegate_;
    int tag_ = 0;
    platform::HttpTask task_;
};
