/*
 * Leads a request from its path to a handler. dispatch() picks the server by prefix, cuts the
 * prefix off, and sends a POST to a long-poll path to poll() and the rest to route(); both run
 * handlers inside guarded(), and the reply's status is logged on the way back. The tables are read
 * without a lock, so routes have to be registered before requests are served in parallel.
 */
#include "sandbox/core/router.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/doorbell.h"

namespace sandbox {

// A second handler for the same servlet and name replaces the first; post(), get() and longPoll()
// do the same for a path.
void ServerRoutes::operation(std::string_view servlet, std::string_view name, Handler handler) {
    servlets_[std::string(servlet)][std::string(name)] = std::move(handler);
}

void ServerRoutes::post(std::string_view path, Handler handler) { posts_[std::string(path)] = std::move(handler); }

void ServerRoutes::get(std::string_view path, Handler handler) { gets_[std::string(path)] = std::move(handler); }

// Folders are kept in order of registration and the first that fits answers, so a narrower folder
// has to come before a wider one.
void ServerRoutes::getBelow(std::string_view folder, Handler handler) {
    folders_.emplace_back(std::string(folder), std::move(handler));
}

void ServerRoutes::longPoll(std::string_view path, double maxWait, PollHandler handler) {
    polls_[std::string(path)] = Poll{maxWait, std::move(handler)};
}

Router::Router() {
    for (const auto& base : serverBases()) servers_.emplace_back(base.id);
}

ServerRoutes& Router::server(ServerId id) {
    for (auto& routes : servers_)
        if (routes.id() == id) return routes;
    return servers_.front();
}

namespace {

// The field names of a request, never their values: the log shows what was
// asked without a password, token or code in it.
std::string fieldNames(const Request& request) {
    std::string names;
    for (const auto& [name, value] : request.fields) names += (names.empty() ? "" : ", ") + name;
    for (const auto& part : request.parts) names += (names.empty() ? "" : ", ") + part.name + " (file)";
    return names;
}

// The seconds a long poll asks to wait: its "wait" field, within 0 … most;
// the most when it names none (or no number).
double pollWait(const Request& request, double most) {
    const std::string text = request.text("wait");
    char* end = nullptr;
    const double asked = std::strtod(text.c_str(), &end);
    // `*end` catches trailing text such as "3s", and `!(asked >= 0)` catches NaN as well as
    // negatives. With a most of 30, "5" gives 5, "99" gives 30 and "-1" gives 30.
    if (text.empty() || *end || !(asked >= 0)) return most;
    return std::min(asked, most);
}

}  // namespace

// The return type follows the call: a Reply around route(), an optional around a poll handler,
// where a failure becomes a filled optional and so ends the polling. Only std::exception is
// caught; the client gets a general message and the log the cause.
template <typename Call>
auto Router::guarded(const ServerBase& base, const std::string& summary, Call call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& error) {
        platform::logError("sandbox: " + summary + " failed: " + error.what());
        return Reply::json(failureReply(base.failure, "服务器内部错误"), 500);
    }
}

Reply Router::poll(const ServerBase& base, const ServerRoutes::Poll& poll, const Request& request, Context& context,
                   const std::string& summary) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(pollWait(request, poll.maxWait)));
    // Another process (the sandbox's own command line) may write news
    // without ringing: a waiting poll looks again this often.
    constexpr auto kLookAgain = std::chrono::milliseconds(250);
    bool waiting = false;
    for (;;) {
        // Read before the handler looks: a ring during its look then differs from `seen` when the
        // wait starts, so that news is not slept through.
        const auto seen = context.doorbell.rings();
        // Settled before the call so that the handler is told when it has to answer now; a wait of
        // 0 makes the first look the last.
        const bool last = context.doorbell.closed() || Clock::now() >= deadline;
        std::optional<Reply> answer = guarded(base, summary, [&] { return poll.handler(request, context, last); });
        if (answer || last) {
            if (waiting) --waitingPolls_;
            return answer ? std::move(*answer) : Reply::json(failureReply(base.failure, "服务器内部错误"), 500);
        }
        if (!waiting) {
            // Counted at its first wait, so a poll answered at once takes no slot. The slot is
            // taken before the test and given back on refusal.
            if (++waitingPolls_ > kMaxWaitingPolls) {
                --waitingPolls_;
                return Reply::json(failureReply(base.failure, "服务器忙"), 503);
            }
            waiting = true;
        }
        context.doorbell.waitPast(seen, std::min<Clock::duration>(kLookAgain, deadline - Clock::now()));
    }
}

Reply Router::dispatch(std::string_view path, Request request, Context& context) {
    const ServerBase* found = nullptr;
    for (const auto& base : serverBases()) {
        // The prefix must end at a slash or at the path's end: "/a" takes "/a" and "/a/b" but not
        // "/ab".
        if (path.starts_with(base.prefix) &&
            (path.size() == base.prefix.size() || path[base.prefix.size()] == '/')) {
            found = &base;
            break;
        }
    }
    // The root answers who is listening, so scripts can tell a sandbox
    // from another program on the port.
    if (path == "/") return Reply::text(200, "vimbo-sandbox\n");
    if (!found) return Reply::text(404, "no such server");
    request.path = std::string(path.substr(found->prefix.size()));

    const std::string operate = request.query.count("operate") ? "?operate=" + request.query.at("operate") : "";
    const std::string summary = request.method + " " + std::string(path) + operate + " [" + fieldNames(request) + "]";
    Reply reply;
    const ServerRoutes& routes = server(found->id);
    if (auto poll = routes.polls_.find(request.path); request.method == "POST" && poll != routes.polls_.end()) {
        reply = this->poll(*found, poll->second, request, context, summary);
    } else {
        reply = guarded(*found, summary, [&] { return route(*found, request, context); });
    }
    platform::logInfo("sandbox: " + summary + " -> " + std::to_string(reply.status));
    return reply;
}

Reply Router::route(const ServerBase& base, Request& request, Context& context) {
    ServerRoutes& routes = server(base.id);
    if (auto servlet = routes.servlets_.find(request.path); servlet != routes.servlets_.end()) {
        auto operate = request.query.find("operate");
        // Servlets answer any method and read `operate` from the query alone. A missing or unknown
        // operation is told in the body with status 200, an unmatched path below with 404.
        if (operate == request.query.end()) return Reply::json(failureReply(base.failure, "缺少操作名"));
        auto handler = servlet->second.find(operate->second);
        if (handler == servlet->second.end()) return Reply::json(failureReply(base.failure, "未知操作"));
        return handler->second(request, context);
    }
    if (request.method == "POST") {
        if (auto post = routes.posts_.find(request.path); post != routes.posts_.end())
            return post->second(request, context);
    }
    if (request.method == "GET") {
        if (auto get = routes.gets_.find(request.path); get != routes.gets_.end()) return get->second(request, context);
        // An exact path wins over a folder, and the folder's own path does not count as below it:
        // "/img/" takes "/img/a" but not "/img/".
        for (const auto& [folder, handler] : routes.folders_)
            if (request.path.starts_with(folder) && request.path.size() > folder.size())
                return handler(request, context);
    }
    return Reply::json(failureReply(base.failure, "未知操作"), 404);
}

}  // namespace sandbox
