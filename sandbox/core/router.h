#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/core/request.h"
#include "sandbox/core/servers.h"

namespace sandbox {

struct Context;

using Handler = std::function<Reply(const Request& request, Context& context)>;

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

    ServerId id() const { return id_; }

private:
    friend class Router;
    ServerId id_;
    std::map<std::string, std::map<std::string, Handler, std::less<>>, std::less<>> servlets_;
    std::map<std::string, Handler, std::less<>> posts_;
    std::map<std::string, Handler, std::less<>> gets_;
    std::vector<std::pair<std::string, Handler>> folders_;
};

// Finds the server by its prefix and the operation by its path (and
// "operate"). What it cannot place gets the server's failure reply; a
// handler that throws gets one too, so bad input never takes the sandbox down.
// Requests are handled one at a time.
class Router {
public:
    Router();

    ServerRoutes& server(ServerId id);

    // `path` is the whole path of the request ("/city/city/kqmuser.cw").
    Reply dispatch(std::string_view path, Request request, Context& context);

private:
    Reply route(const ServerBase& base, Request& request, Context& context);
    std::vector<ServerRoutes> servers_;
    std::mutex mutex_;
};

}  // namespace sandbox
