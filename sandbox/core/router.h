#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/core/request.h"
#include "sandbox/core/servers.h"

namespace sandbox {

struct Context;

using Handler = std::function<Reply(const Request& request, Context& context)>;
// A long poll's handler: nullopt while it has nothing to say, unless `last`.
using PollHandler = std::function<std::optional<Reply>(const Request& request, Context& context, bool last)>;

// The operations of one server, below its prefix.
class ServerRoutes {
public:
    explicit ServerRoutes(ServerId id) : id_(id) {}

    // A servlet operation: "<servlet>?operate=<name>", posted (or opened as
    // a page with its fields in the query).
    void operation(std::string_view servlet, std::string_view name, Handler handler);
    // A plain POST address.
    void post(std::string_view path, Handler handler);
    // A plain GET address, its fields in the query.
    void get(std::string_view path, Handler handler);
    // GET of every path below a folder ("/upload/" serves "/upload/x.png").
    void getBelow(std::string_view folder, Handler handler);
    // A POST answered once there is news (a long poll). The handler runs
    // like any other; while it answers nothing the
    // request waits outside the lock, for the context's doorbell or a
    // quarter of a second (news another process wrote), and asks again,
    // until the request's "wait" seconds (at most `maxWait`; missing: the
    // most) are over or the doorbell closes: then it is asked with `last`.
    void longPoll(std::string_view path, double maxWait, PollHandler handler);

    ServerId id() const { return id_; }

private:
    friend class Router;
    ServerId id_;
    std::map<std::string, std::map<std::string, Handler, std::less<>>, std::less<>> servlets_;
    std::map<std::string, Handler, std::less<>> posts_;
    std::map<std::string, Handler, std::less<>> gets_;
    std::vector<std::pair<std::string, Handler>> folders_;
    struct Poll {
        double maxWait;
        PollHandler handler;
    };
    std::map<std::string, Poll, std::less<>> polls_;
};

// Finds the server by its prefix and the operation by its path (and
// "operate"). What it cannot place gets the server's failure reply; a
// handler that throws gets one too, so bad input never takes the sandbox down.
// Requests are handled at the same time on the HTTP front's workers, each
// with the context of its own worker (see Context); the routes are set up
// before serving and only read after.
class Router {
public:
    static constexpr int kMaxWaitingPolls = 16;

    Router();

    ServerRoutes& server(ServerId id);

    // `path` is the whole path of the request ("/city/city/kqmuser.cw").
    Reply dispatch(std::string_view path, Request request, Context& context);

private:
    Reply route(const ServerBase& base, Request& request, Context& context);
    // A handler's answer, or the server's failure reply when it throws.
    template <typename Call>
    auto guarded(const ServerBase& base, const std::string& summary, Call call) -> decltype(call());
    Reply poll(const ServerBase& base, const ServerRoutes::Poll& poll, const Request& request, Context& context,
               const std::string& summary);
    std::vector<ServerRoutes> servers_;
    // Long polls waiting now: past kMaxWaitingPolls a poll is refused (503),
    // so waiting requests never take every thread of the HTTP front.
    std::atomic<int> waitingPolls_{0};
};

}  // namespace sandbox
