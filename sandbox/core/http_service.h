#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sandbox {

class Router;
class Database;
class FileStore;
struct Context;

// What one worker of the HTTP front serves with: its own connection to the
// state's file, the file store on it and the context around them.
struct WorkerContext {
    std::unique_ptr<Database> db;
    std::unique_ptr<FileStore> files;
    std::unique_ptr<Context> context;
    ~WorkerContext();
};
using WorkerContextFactory = std::function<std::unique_ptr<WorkerContext>()>;

// The HTTP front: cpp-httplib on 127.0.0.1 (never another address), every
// GET and POST handed to the router. Its own thread accepts; the library's
// pool serves, requests at the same time, each worker with the context the
// factory made for it at its first request (kept until stop()). A body is
// counted as it arrives, whatever its encoding: past the limit the request
// gets 413 and the rest is not read.
class HttpService {
public:
    static constexpr size_t kMaxBody = 16 * 1024 * 1024;
    static constexpr int kWorkers = 48;  // long polls and the rest
    static constexpr int kListenBacklog = 512;

    HttpService(Router& router, WorkerContextFactory makeContext);
    ~HttpService();

    // Binds 127.0.0.1:port (0: ephemeral) and starts serving; false when
    // the port cannot be bound.
    bool start(int port);
    void stop();
    bool running() const { return thread_.joinable(); }
    int port() const { return port_; }

    class Server;

private:
    Context& workerContext();

    Router& router_;
    WorkerContextFactory makeContext_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex workersMutex_;
    std::map<std::thread::id, std::unique_ptr<WorkerContext>> workers_;
};

}  // namespace sandbox
