#pragma once

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace sandbox {

class Router;
struct Context;

// The HTTP front: cpp-httplib on 127.0.0.1 (never another address), every
// GET and POST handed to the router. Its own thread accepts; the library's
// pool serves.
class HttpService {
public:
    HttpService(Router& router, Context& context);
    ~HttpService();

    // Binds 127.0.0.1:port (0: ephemeral) and starts serving; false when
    // the port cannot be bound.
    bool start(int port);
    void stop();
    bool running() const { return thread_.joinable(); }
    int port() const { return port_; }

private:
    Router& router_;
    Context& context_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace sandbox
