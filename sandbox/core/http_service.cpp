#include "sandbox/core/http_service.h"

#include <charconv>
#include <chrono>
#include <sys/socket.h>
#include <thread>

#include <httplib.h>

#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/multipart_form.h"
#include "sandbox/core/request.h"
#include "sandbox/core/router.h"

namespace sandbox {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Multipart bodies are read by MultipartForm: the pre-routing handler moves
// their content type here, so the library takes the body in as it is.
constexpr const char* kMultipartHeader = "X-Sandbox-Multipart-Type";

bool isUrlEncodedForm(const httplib::Request& req) {
    const std::string type = req.get_header_value("Content-Type");
    return type.empty() || type.starts_with("application/x-www-form-urlencoded");
}

// The loopback host the client used, with its port; "" for any other.
std::string loopbackOrigin(const std::string& host) {
    for (std::string_view name : {"127.0.0.1:", "localhost:"}) {
        if (!host.starts_with(name) || host.size() == name.size()) continue;
        const std::string_view port = std::string_view(host).substr(name.size());
        if (port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos) return "http://" + host;
    }
    return {};
}

Request translate(const httplib::Request& req, const std::string& body) {
    Request request;
    request.method = req.method;
    request.origin = loopbackOrigin(req.get_header_value("Host"));
    // The query as sent (httplib's params mix the form body in).
    if (auto mark = req.target.find('?'); mark != std::string::npos)
        request.query = decodeForm(std::string_view(req.target).substr(mark + 1));
    request.fields = request.query;
    if (req.method == "POST" && !req.is_multipart_form_data() && isUrlEncodedForm(req)) {
        for (auto& [name, value] : decodeForm(body)) request.fields[name] = std::move(value);
    }
    if (req.method == "POST" && !req.has_header(kMultipartHeader)) request.body = body;
    if (req.has_header(kMultipartHeader)) {
        // A body that is no well-formed form gives no fields: the operation
        // answers its failure for the missing ones.
        const auto boundary = multipartBoundary(req.get_header_value(kMultipartHeader));
        const auto form = boundary ? MultipartForm::parse(body, *boundary) : std::nullopt;
        if (form) {
            for (const auto& [name, value] : form->fields) request.fields.emplace(name, value);
            request.parts = form->parts;
        }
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

void answer(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType);
}

}  // namespace

// The library's server, with its listening socket in reach.
class HttpService::Server : public httplib::Server {
public:
    int listeningSocket() const { return svr_sock_; }
};

WorkerContext::~WorkerContext() = default;

HttpService::HttpService(Router& router, WorkerContextFactory makeContext)
    : router_(router), makeContext_(std::move(makeContext)), server_(std::make_unique<Server>()) {
    server_->set_payload_max_length(kMaxBody);
    // One request per connection: an idle kept-alive connection would hold
    // stop() for its whole time-out.
    server_->set_keep_alive_max_count(1);
    // Long polls wait on threads of the pool: room for the most the router
    // lets wait, and more for everything else.
    static_assert(kWorkers > 2 * Router::kMaxWaitingPolls);
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        answer(res, router_.dispatch(req.path, translate(req, req.body), workerContext()));
    };
    // A body is read here, counted as it arrives: the library's own limit
    // misses a chunked one.
    auto handlePost = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        // A length said in advance past the limit is refused before a byte is read.
        const std::string declared = req.get_header_value("Content-Length");
        unsigned long long length = 0;
        auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
        bool tooLarge = !declared.empty() && (error != std::errc() || end != declared.data() + declared.size() || length > kMaxBody);
        bool read = !tooLarge && reader([&](const char* data, size_t length) {
            if (body.size() + length > kMaxBody) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            platform::logWarning("sandbox: a request body past " + std::to_string(kMaxBody) + " bytes was refused");
            res.set_header("Connection", "close");
            return answer(res, Reply::text(413, "too large"));
        }
        if (!read) return answer(res, Reply::text(400, "the body was not read"));
        answer(res, router_.dispatch(req.path, translate(req, body), workerContext()));
    };
    server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        if (req.is_multipart_form_data()) {
            // The library's request object is ours to change here (it is not
            // const where it lives); its reader then keeps the raw body.
            auto& request = const_cast<httplib::Request&>(req);
            request.headers.emplace(kMultipartHeader, req.get_header_value("Content-Type"));
            request.headers.erase("Content-Type");
            request.headers.emplace("Content-Type", "application/octet-stream");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get(".*", handle);
    server_->Post(".*", handlePost);
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"result":"1","message":"服务器内部错误"})", "application/json; charset=utf-8");
    });
}

HttpService::~HttpService() { stop(); }

Context& HttpService::workerContext() {
    std::lock_guard l(workersMutex_);
    auto& worker = workers_[std::this_thread::get_id()];
    if (!worker) worker = makeContext_();
    return *worker->context;
}

bool HttpService::start(int port) {
    if (running()) return true;
    if (port == 0) {
        port_ = server_->bind_to_any_port(kLoopback);
        if (port_ <= 0) return false;
    } else {
        if (!server_->bind_to_port(kLoopback, port)) return false;
        port_ = port;
    }
    // The library listens with a backlog of a few; a storm of connections needs room.
    ::listen(server_->listeningSocket(), kListenBacklog);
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
    std::lock_guard l(workersMutex_);
    workers_.clear();
}

}  // namespace sandbox
