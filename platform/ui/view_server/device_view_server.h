#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Console;

// The device view: an HTTP server on 127.0.0.1 that shows the phone's screen
// in a browser page and takes the page's mouse and keys as touches and key
// presses. It stands in for the phone's display and touch screen as the
// console does for a script, and knows nothing of the application.
//
//   GET  /                the page (resources/device_view/index.html)
//   GET  /frame.png       the screen as the renderer draws it, at its scale
//   GET  /outline         the console's outline of the screen, with handles
//   GET  /changes?since=N waits (up to kLongPoll seconds) until the screen's
//                         version differs from N; {"version": V}
//   POST /touch           {"phase": "down"|"move"|"up"|"cancel", "x", "y"}
//   POST /wheel           {"x", "y", "dx", "dy"}
//   POST /key             {"key": "backspace"|"return"} or {"text", "paste"?}
//   POST /command         {"line": TEXT}: a console line; {"output": TEXT}
//
// Events are applied on the main loop in the order they come (see
// DeviceViewInput), each answered once applied: 200 {"detail"}, or 409
// {"error"} when the screen refused it. An unknown path, a bad body or a
// point off the screen gets a 4xx answer and changes nothing. Commands run
// in a console of the view's own, so the page's handles are the outline it
// shows; `prepare` adds the program's commands to it.
//
// Made, used and destroyed on the main thread; requests are served on
// threads of the server, which hand their work to the main loop.
class DeviceViewServer {
public:
    static constexpr double kLongPoll = 20;

    using Prepare = std::function<void(Console& console)>;

    // Listens on 127.0.0.1:port (0: a free port); nullptr with the reason in
    // `error` when it cannot.
    static std::unique_ptr<DeviceViewServer> start(int port, const Prepare& prepare, std::string* error = nullptr);
    // Answers the waiting requests as unavailable and stops serving.
    ~DeviceViewServer();
    DeviceViewServer(const DeviceViewServer&) = delete;
    DeviceViewServer& operator=(const DeviceViewServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT/"
    std::string address() const;
    // The view's console (main thread).
    Console& console();
    // Whether every event and command handed to the main loop has been
    // answered (tests).
    bool isIdle() const;

    struct Impl;

private:
    explicit DeviceViewServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
