#include "sandbox/core/http_service.h"

#include <chrono>
#include <thread>

#include <httplib.h>

#include "sandbox/core/request.h"
#include "sandbox/core/router.h"

namespace sandbox {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Uploads are pictures and voice clips; nothing larger is taken in.
constexpr size_t kMaxBody = 16 * 1024 * 1024;

bool isUrlEncodedForm(const httplib::Request& req) {
    const std::string type = req.get_header_value("Content-Type");
    return type.empty() || type.starts_with("application/x-www-form-urlencoded");
}

Request translate(const httplib::Request& req) {
    Request request;
    request.method = req.method;
    // The query as sent (httplib's params mix the form body in).
    if (auto mark = req.target.find('?'); mark != std::string::npos)
        request.query = decodeForm(std::string_view(req.target).substr(mark + 1));
    request.fields = request.query;
    if (req.method == "POST" && !req.is_multipart_form_data() && isUrlEncodedForm(req)) {
        for (auto& [name, value] : decodeForm(req.body)) request.fields[name] = std::move(value);
    }
    for (const auto& [name, file] : req.files) {
        if (file.filename.empty()) {
            request.fields.emplace(name, file.content);
        } else {
            request.parts.push_back(UploadedPart{file.name, file.filename, file.content_type, file.content});
        }
    }
    return request;
}

}  // namespace

HttpService::HttpService(Router& router, Context& context)
    : router_(router), context_(context), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(kMaxBody);
    // One request per connection: an idle kept-alive connection would hold
    // stop() for its whole time-out.
    server_->set_keep_alive_max_count(1);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply = router_.dispatch(req.path, translate(req), context_);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"result":"1","message":"服务器内部错误"})", "application/json; charset=utf-8");
    });
}

HttpService::~HttpService() { stop(); }

bool HttpService::start(int port) {
    if (running()) return true;
    if (port == 0) {
        port_ = server_->bind_to_any_port(kLoopback);
        if (port_ <= 0) return false;
    } else {
        if (!server_->bind_to_port(kLoopback, port)) return false;
        port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The library's stop() does nothing until its loop runs, so a stop soon
    // after the start would wait for ever: the loop runs before start returns.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpService::stop() {
    if (!running()) return;
    server_->stop();
    thread_.join();
}

}  // namespace sandbox
