/*
 * Serves the device view's page over HTTP on the loopback address, with the screen as a picture,
 * an outline and a version to poll, and takes touches, wheel steps, keys and console commands.
 * Request handlers run on the server's threads and reach the UI only by posting to the main run
 * loop, where onMain() blocks them until a reply, a time limit or shutdown. MainSide belongs to
 * the main thread and posted work holds it weakly; Shared is what both sides touch, under its
 * mutex. start() prepares everything before it listens, and the destructor wakes blocked handlers
 * before it joins the server's thread.
 */
#include "platform/ui/view_server/device_view_server.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_server/device_view_input.h"
#include "platform/ui/view_server/request_origin.h"
#include "platform/ui/view_server/screen_changes.h"
#include "platform/ui/view_server/view_event.h"
#include "platform/value/value.h"

namespace ui {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// The library turns down a larger request body itself.
constexpr std::size_t kMaxBody = 64 * 1024;
// How often the screen is compared while a page waits for a change.
constexpr double kChangeStep = 0.05;
// The longest a request waits for the main loop: an event may first wait
// for the screen to settle; a command may wait for it twice.
constexpr double kEventLimit = Console::kSettleLimit + 10;
constexpr double kCommandLimit = 2 * Console::kSettleLimit + 30;
constexpr const char* kJSON = "application/json; charset=utf-8";

// An HTTP answer as plain data, so the main thread can build it and the server's thread send it.
struct Answer {
    int status = 200;
    std::string body;
    std::string type = kJSON;
};

Answer jsonAnswer(int status, const char* key, const std::string& text) {
    return {status, platform::Value::object({{key, text}}).toJSON(), kJSON};
}

// 409 means a well-formed event that the screen refused; a body that cannot be read gets 400 in
// event().
Answer eventAnswer(const ViewInputResult& result) {
    return result.applied ? jsonAnswer(200, "detail", result.detail) : jsonAnswer(409, "error", result.detail);
}

// Without no-store the browser could show an earlier /frame.png again, since the address stays the
// same.
void send(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(answer.body, answer.type.c_str());
}

// What lives on the main thread.
struct MainSide {
    // What the view's console printed since the last command's answer.
    std::shared_ptr<std::string> transcript = std::make_shared<std::string>();
    // The console's printer shares ownership of the transcript. `transcript` must stay declared
    // above, because members are initialized in that order and this capture reads it.
    Console console{[transcript = transcript](const std::string& text) { *transcript += text; }};
    DeviceViewInput input;
    ScreenChanges changes;
    Driver driver;
    // Commands fed to the console whose completion has not run yet.
    int commandsRunning = 0;
    // True while a compareWhileWaited() step is scheduled, so that several waiting pages share one
    // chain of comparisons.
    bool comparing = false;
};

}  // namespace

struct DeviceViewServer::Impl {
    // Shared with the server's threads, under `mutex`.
    struct Shared {
        std::mutex mutex;
        // One condition serves replies, version changes and shutdown, so each waiter tests its own
        // predicate when woken.
        std::condition_variable changed;
        bool stopping = false;
        // The main thread's last comparison result, copied here so the server's threads need not
        // touch ScreenChanges.
        std::uint64_t version = 0;
        int waiters = 0;
        // Requests posted to the main loop without a reply yet. One whose handler gave up at its
        // limit still counts until the reply comes.
        int unanswered = 0;
    };

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::shared_ptr<MainSide> main;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    Size screen;
    std::string page;

    // Runs `work` on the main loop and waits (up to `limit` seconds) for the
    // answer it gives through `reply`, then or later.
    using Reply = std::function<void(Answer)>;
    // Called on a server thread. On the main thread it would block the very loop that has to run
    // `work`.
    Answer onMain(std::function<void(MainSide&, Reply)> work, double limit) {
        struct Slot {
            std::optional<Answer> answer;
        };
        // Shared with the reply, which may come after this call timed out and returned; the late
        // answer then goes into a slot nobody reads.
        auto slot = std::make_shared<Slot>();
        auto state = shared;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopping) return jsonAnswer(503, "error", "the program is stopping");
            ++state->unanswered;
        }
        std::weak_ptr<MainSide> weak = main;
        auto reply = [slot, state](Answer answer) {
            std::lock_guard lock(state->mutex);
            // Only the first reply counts; a second one would lower `unanswered` twice.
            if (slot->answer) return;
            slot->answer = std::move(answer);
            --state->unanswered;
            state->changed.notify_all();
        };
        // The weak pointer is locked when the work runs: with the server gone by then the work is
        // skipped, but the request is still answered and counted off.
        platform::RunLoop::main().post([weak, work = std::move(work), reply] {
            if (auto side = weak.lock())
                work(*side, reply);
            else
                reply(jsonAnswer(503, "error", "the program is stopping"));
        });
        std::unique_lock lock(state->mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        state->changed.wait_until(lock, deadline, [&] { return slot->answer || state->stopping; });
        // An answer that arrived together with shutdown or the deadline still wins.
        if (slot->answer) return *slot->answer;
        return jsonAnswer(503, "error", state->stopping ? "the program is stopping" : "the program is busy");
    }

    // Main thread: compares the screen with the last one and tells the
    // waiting pages of a change.
    static void publish(const std::shared_ptr<Shared>& state, MainSide& side) {
        // The comparison runs before the lock is taken, so the server's threads are not held up by
        // it.
        const std::uint64_t version = side.changes.check();
        std::lock_guard lock(state->mutex);
        if (version != state->version) {
            state->version = version;
            state->changed.notify_all();
        }
    }

    // Main thread: compares every kChangeStep while a page waits.
    static void compareWhileWaited(const std::shared_ptr<Shared>& state, const std::weak_ptr<MainSide>& weak) {
        auto side = weak.lock();
        if (!side) return;
        publish(state, *side);
        bool waited = false;
        {
            // A page that starts waiting just after this check is not missed: it raises `waiters`
            // first and then posts to this same thread, where it finds `comparing` false and
            // starts a new chain.
            std::lock_guard lock(state->mutex);
            waited = state->waiters > 0 && !state->stopping;
        }
        side->comparing = waited;
        if (waited)
            platform::RunLoop::main().postAfter(kChangeStep, [state, weak] { compareWhileWaited(state, weak); });
    }

    void route();
    Answer changes(const httplib::Request& req);
    Answer event(const std::optional<ViewEvent>& event, const std::string& error);
    Answer command(const std::string& body);
};

void DeviceViewServer::Impl::route() {
    http.set_payload_max_length(kMaxBody);
    // One request per connection: an idle kept-alive connection would hold
    // stop() for its whole time-out.
    http.set_keep_alive_max_count(1);
    // Only the view's own page gives orders or sees the screen: a page of
    // another site, or a name rebound to the loopback address, gets 403.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Collects each occurrence of a header, so isOwnRequest() also sees repeated ones.
        auto values = [&req](const char* name) {
            std::vector<std::string> out;
            const std::size_t count = req.get_header_value_count(name);
            for (std::size_t i = 0; i < count; ++i) out.push_back(req.get_header_value(name, i));
            return out;
        };
        // `port` is read at request time, which lets route() run before start() has bound it.
        // Unhandled passes the request on to the routes below.
        if (isOwnRequest(port, values("Host"), values("Origin"))) return httplib::Server::HandlerResponse::Unhandled;
        send(res, jsonAnswer(403, "error", "only the device view's own page may ask"));
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        send(res, jsonAnswer(500, "error", "internal error"));
    });

    http.Get("/", [this](const httplib::Request&, httplib::Response& res) {
        // `page` stays empty when start() could not read it.
        if (page.empty()) return send(res, jsonAnswer(500, "error", "the page is missing from the resources"));
        send(res, {200, page, "text/html; charset=utf-8"});
    });
    http.Get("/frame.png", [this](const httplib::Request&, httplib::Response& res) {
        // Copied into the work by value, because the work may run after this handler has timed
        // out.
        auto state = shared;
        send(res, onMain(
                      [state](MainSide& side, const Reply& reply) {
                          side.driver.runLayout();
                          auto png = ViewRenderer::screenPNG();
                          // Compares in the same turn of the loop as the drawing, so the version
                          // keeps up with the picture being sent.
                          publish(state, side);
                          if (!png) return reply(jsonAnswer(500, "error", "the screen cannot be drawn"));
                          reply({200, std::string(png->begin(), png->end()), "image/png"});
                      },
                      kEventLimit));
    });
    http.Get("/outline", [this](const httplib::Request&, httplib::Response& res) {
        send(res, onMain(
                      [](MainSide& side, const Reply& reply) {
                          side.driver.runLayout();
                          reply({200, side.console.outline().render(), "text/plain; charset=utf-8"});
                      },
                      kEventLimit));
    });
    http.Get("/changes", [this](const httplib::Request& req, httplib::Response& res) { send(res, changes(req)); });

    http.Post("/touch", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        // `screen` is the size start() read, so this thread makes no call into Screen.
        auto parsed = ViewEventReader::touch(req.body, screen, &error);
        send(res, event(parsed, error));
    });
    http.Post("/wheel", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        auto parsed = ViewEventReader::wheel(req.body, screen, &error);
        send(res, event(parsed, error));
    });
    http.Post("/key", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        auto parsed = ViewEventReader::key(req.body, &error);
        send(res, event(parsed, error));
    });
    http.Post("/command", [this](const httplib::Request& req, httplib::Response& res) { send(res, command(req.body)); });
}

Answer DeviceViewServer::Impl::changes(const httplib::Request& req) {
    std::uint64_t since = 0;
    if (req.has_param("since")) {
        const std::string text = req.get_param_value("since");
        // The whole text must be an unsigned number: "12" passes, while "12x", "-1", an empty
        // value and one too large for 64 bits get 400.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), since);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            return jsonAnswer(400, "error", "\"since\" is not a version");
    }
    auto state = shared;
    std::unique_lock lock(state->mutex);
    if (state->stopping) return jsonAnswer(503, "error", "the program is stopping");
    // Tests for a difference, not for a newer version: at version 7, since=7 waits, while since=5
    // and since=9 are both answered with 7 at once.
    if (state->version == since) {
        // Raised before the post, so the first comparison already counts this page and schedules
        // the next.
        ++state->waiters;
        // Released while calling into the run loop, as the comparison takes the same mutex on the
        // main thread.
        lock.unlock();
        std::weak_ptr<MainSide> weak = main;
        platform::RunLoop::main().post([state, weak] {
            if (auto side = weak.lock(); side && !side->comparing) compareWhileWaited(state, weak);
        });
        lock.lock();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLongPoll);
        // A change published while the lock was released is not lost, because the predicate is
        // tested before the first sleep.
        state->changed.wait_until(lock, deadline, [&] { return state->version != since || state->stopping; });
        --state->waiters;
    }
    // A time-out gives the same 200 with the unchanged version, and the page can simply ask again
    // with it.
    return {200, platform::Value::object({{"version", static_cast<long long>(state->version)}}).toJSON(), kJSON};
}

Answer DeviceViewServer::Impl::event(const std::optional<ViewEvent>& parsed, const std::string& error) {
    if (!parsed) return jsonAnswer(400, "error", error);
    auto state = shared;
    return onMain(
        [state, event = *parsed](MainSide& side, const Reply& reply) {
            // Capturing `side` by reference holds because the completion waits in the queue of
            // side.input, which lives inside it. Publishing before the reply means a page that
            // hears back and then asks for changes already meets the new version.
            side.input.submit(event, [state, &side, reply](const ViewInputResult& result) {
                publish(state, side);
                reply(eventAnswer(result));
            });
        },
        kEventLimit);
}

Answer DeviceViewServer::Impl::command(const std::string& body) {
    std::string error;
    auto line = ViewEventReader::commandLine(body, &error);
    if (!line) return jsonAnswer(400, "error", error);
    auto state = shared;
    return onMain(
        [state, line = *line](MainSide& side, const Reply& reply) {
            ++side.commandsRunning;
            side.console.feed(line, [state, &side, reply] {
                // The view's console answers one line at a time, so what it
                // printed since the last answer belongs to this line.
                std::string output = std::move(*side.transcript);
                side.transcript->clear();
                --side.commandsRunning;
                publish(state, side);
                // The answer is 200 whatever the command printed; the output alone tells how it
                // went.
                reply(jsonAnswer(200, "output", output));
            });
        },
        kCommandLimit);
}

// --- DeviceViewServer ---

std::unique_ptr<DeviceViewServer> DeviceViewServer::start(int port, const Prepare& prepare, std::string* error) {
    auto impl = std::make_unique<Impl>();
    // Impl stays at the same heap address when the unique_ptr moves into the server object, so
    // this pointer and the `this` captured by the routes remain valid.
    Impl* raw = impl.get();
    impl->main = std::make_shared<MainSide>();
    // Runs before the server listens, so the console is set up before a request can reach it.
    if (prepare) prepare(impl->main->console);
    impl->screen = Screen::main().bounds().size;
    // A missing page does not stop the start; only "/" then answers with an error.
    if (auto path = platform::Bundle::main().pathForResource("device_view/index.html"))
        impl->page = platform::readFile(*path).value_or("");
    impl->route();

    // Port 0 lets the system choose a free one. A number outside 1 to 65535, such as 70000, skips
    // both branches and leaves impl->port at 0, which fails below like a refused bind.
    if (port == 0) {
        impl->port = impl->http.bind_to_any_port(kLoopback);
    } else if (port > 0 && port < 65536 && impl->http.bind_to_port(kLoopback, port)) {
        impl->port = port;
    }
    if (impl->port <= 0) {
        if (error) *error = "cannot listen on " + std::string(kLoopback) + ":" + std::to_string(port);
        return nullptr;
    }
    // The bind is done by now, so its failure was reported to the caller and the thread only
    // accepts connections.
    impl->thread = std::thread([raw] { raw->http.listen_after_bind(); });
    // The library's stop() does nothing until its loop runs.
    for (int i = 0; i < 5000 && !impl->http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<DeviceViewServer>(new DeviceViewServer(std::move(impl)));
}

DeviceViewServer::DeviceViewServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DeviceViewServer::~DeviceViewServer() {
    {
        // Must come before stop() and join(): handlers blocked in onMain() or changes() would
        // otherwise hold the join until their limits, with the main loop possibly stuck in this
        // destructor.
        std::lock_guard lock(impl_->shared->mutex);
        impl_->shared->stopping = true;
        impl_->shared->changed.notify_all();
    }
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    // Only after the join, since handlers read impl_->main. Work still posted finds its weak
    // pointer expired.
    impl_->main.reset();
}

int DeviceViewServer::port() const { return impl_->port; }

std::string DeviceViewServer::address() const { return "http://" + std::string(kLoopback) + ":" + std::to_string(impl_->port) + "/"; }

Console& DeviceViewServer::console() { return impl_->main->console; }

// For the main thread: the lock covers `unanswered`, not the input queue or commandsRunning. Pages
// waiting in /changes do not count, so an open page does not keep the server busy.
bool DeviceViewServer::isIdle() const {
    std::lock_guard lock(impl_->shared->mutex);
    return impl_->shared->unanswered == 0 && impl_->main->input.isIdle() && impl_->main->commandsRunning == 0;
}

}  // namespace ui
