/*
 * Sends real HTTP requests over loopback to a running device view server and checks both the
 * answer and what became of the sample screen. Requests leave from a thread of their own while the
 * test's thread turns the main loop, so that the server can reach the screen. finish() waits in
 * real time only; finishAdvancing() moves the virtual clock too, for answers that wait for an
 * animation. In the cases here 400 means a malformed or out-of-range request, 403 a foreign page,
 * 404 an unknown path, and 409 a well-formed request that the present state cannot take.
 */
#include "platform/ui/view_server/device_view_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <span>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "platform/ui/application.h"
#include "platform/ui/console/console.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/motion.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/window.h"
#include "platform/value/value.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sample_screen.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

using namespace ui;

namespace {

// A status of 0 means that no HTTP answer came at all, so comparing with any real status fails as
// it should.
struct Reply {
    int status = 0;
    std::string body;
    std::string type;
    // A body that is not JSON gives a null Value, and the members read from it are then missing.
    platform::Value json() const { return platform::Value::parseJSON(body).value_or(platform::Value()); }
};

// The sample screen in a key window and the device view over it, reached
// over loopback with the program's HTTP client.
class DeviceViewServerTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::white());
        nav = makeSampleScreen();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        sample = std::dynamic_pointer_cast<SampleScreenController>(nav->topViewController());
        std::string error;
        // Port 0 takes any free port, so tests never depend on a fixed one. The window is already
        // up, so the first request finds a screen.
        server = DeviceViewServer::start(0, {}, &error);
        ASSERT_TRUE(server) << error;
    }
    void TearDown() override {
        // The server goes first, so that no request meets a screen that is half taken down.
        server.reset();
        resetUi();
        sample.reset();
        nav.reset();
        window.reset();
        MainLoopTest::TearDown();
    }

    // Sends the request from a thread of its own while the main loop runs.
    std::future<Reply> start(std::string method, std::string path, std::string body = {},
                             platform::HttpHeaders headers = {}) {
        // The request is completed here, on the test's thread, and the other thread gets a copy;
        // it touches neither the fixture nor the views.
        platform::HttpRequest request;
        request.headers = std::move(headers);
        request.method = std::move(method);
        request.url = server->address() + path.substr(1);
        request.body = std::move(body);
        request.timeoutSeconds = 60;
        // The async policy matters: a deferred task would never report ready, and would then run
        // on the very thread that has to turn the main loop.
        return std::async(std::launch::async, [request] {
            const platform::HttpResult result = platform::HttpClient::sendSync(request);
            Reply reply;
            if (!result.ok()) return reply;
            reply.status = result.response->status;
            reply.body = result.response->body;
            reply.type = result.response->header("Content-Type").value_or("");
            return reply;
        });
    }
    // Turns the main loop until the answer is there. After 60 seconds without one the expectation
    // fails, and get() still waits for the thread, whose request has a limit of its own.
    Reply finish(std::future<Reply>& pending) {
        EXPECT_TRUE(runUntil([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             60));
        return pending.get();
    }
    // Lets the virtual clock run in steps meanwhile, for work that waits for
    // the screen to settle (a dialog animation).
    Reply finishAdvancing(std::future<Reply>& pending) {
        const auto ready = [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        // Each round gives the loop up to 0.05 s of real time, then moves the virtual clock one
        // settle step. That makes at most 400 rounds, about 20 s, before finish() takes over and
        // waits without moving the clock.
        for (int i = 0; i < 400 && !ready(); ++i) {
            runUntil(ready, 0.05);
            if (!ready()) advance(Console::kSettleStep);
        }
        return finish(pending);
    }
    Reply call(std::string method, std::string path, std::string body = {}, platform::HttpHeaders headers = {}) {
        auto pending = start(std::move(method), std::move(path), std::move(body), std::move(headers));
        return finish(pending);
    }
    Reply touch(const char* phase, Point p) {
        return call("POST", "/touch",
                    platform::Value::object({{"phase", phase}, {"x", p.x}, {"y", p.y}}).toJSON());
    }
    Reply tap(Point p) {
        Reply down = touch("down", p);
        // A refused press is returned as it is; a release sent after it would hide the reason
        // behind a 409 of its own.
        if (down.status != 200) return down;
        return touch("up", p);
    }
    // The middle of the view on the screen.
    Point middle(const std::shared_ptr<View>& view) {
        // Laid out first, since the frames may still be those from before the last change. A
        // button at (20, 100) of 280 × 44 gives (160, 122).
        window->layoutIfNeeded();
        const Rect r = view->convertRectToView(view->bounds(), window.get());
        return {r.x() + r.width() / 2, r.y() + r.height() / 2};
    }
    std::string outline() { return call("GET", "/outline").body; }

    SandboxHome home;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<SampleScreenController> sample;
    std::unique_ptr<DeviceViewServer> server;
};

TEST_F(DeviceViewServerTest, ServesTheScreenAsPNGAtItsScaleAndTheOutlineWithHandles) {
    const Reply frame = call("GET", "/frame.png");
    ASSERT_EQ(frame.status, 200);
    EXPECT_EQ(frame.type, "image/png");
    auto bitmap = platform::decodePNG(std::span(reinterpret_cast<const std::uint8_t*>(frame.body.data()), frame.body.size()));
    ASSERT_TRUE(bitmap);
    // The screen's 320 × 568 points at two pixels each.
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_EQ(bitmap->height, 1136);

    const std::string text = outline();
    EXPECT_NE(text.find("screen "), std::string::npos) << text;
    EXPECT_NE(text.find("[f1]"), std::string::npos) << text;
    EXPECT_NE(text.find("Bus lines"), std::string::npos) << text;

    const Reply page = call("GET", "/");
    EXPECT_EQ(page.status, 200);
    // The page carries the script that waits for changes; without that request it would show its
    // first frame for ever.
    EXPECT_NE(page.body.find("/changes?since="), std::string::npos);
}

TEST_F(DeviceViewServerTest, AClickIsATapWhereItLands) {
    const Reply reply = tap(middle(sample->alertButton()));
    EXPECT_EQ(reply.status, 200) << reply.body;
    // The button's action has run by the time the release is answered, so the dialog can be
    // checked without turning the loop again.
    EXPECT_EQ(Dialog::visibleDialogs().size(), 1u);
}

TEST_F(DeviceViewServerTest, ViewsThatRefuseAFingerRefuseTheMouse) {
    struct Case {
        const char* name;
        std::function<void(Button&)> spoil;
    };
    const Case cases[] = {
        {"hidden", [](Button& b) { b.setHidden(true); }},
        {"disabled", [](Button& b) { b.setEnabled(false); }},
        {"closed to touches", [](Button& b) { b.setUserInteractionEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured while the button is still as it was, so each case presses the spot where it
        // would normally react.
        const Point p = middle(sample->alertButton());
        c.spoil(*sample->alertButton());
        // The answer is not looked at: what counts is that no dialog appears.
        tap(p);
        runUntilIdle();
        EXPECT_TRUE(Dialog::visibleDialogs().empty());
        // All three are restored whichever the case changed, so the next case starts with a
        // working button.
        sample->alertButton()->setHidden(false);
        sample->alertButton()->setEnabled(true);
        sample->alertButton()->setUserInteractionEnabled(true);
    }
}

// A page of another site open in the same browser, or one reached through a
// name rebound to the loopback address, neither gives orders nor sees the
// screen.
TEST_F(DeviceViewServerTest, OnlyItsOwnPageIsHeard) {
    // The port is known only at run time, and both the Origin and the Host are judged with it.
    const std::string port = std::to_string(server->port());
    const std::string own = "http://127.0.0.1:" + port;
    struct Case {
        const char* name;
        platform::HttpHeaders headers;
        bool heard;
    };
    // A request without an Origin is heard, as one from a tool outside any browser, but a wrong
    // Host is refused even then. Scheme, address and port must all match, and a right Origin does
    // not make up for a second, foreign one.
    const Case cases[] = {
        {"its own page", {{"Origin", own}}, true},
        {"no page at all", {}, true},
        {"another site", {{"Origin", "http://evil.example"}}, false},
        {"another port of the loopback", {{"Origin", "http://127.0.0.1:1"}}, false},
        {"another scheme", {{"Origin", "https://127.0.0.1:" + port}}, false},
        {"an opaque page", {{"Origin", "null"}}, false},
        {"its origin and another", {{"Origin", own}, {"Origin", "http://evil.example"}}, false},
        {"a rebound name", {{"Host", "evil.example:" + port}}, false},
        {"a rebound name from its page", {{"Host", "evil.example:" + port}, {"Origin", "http://evil.example:" + port}}, false},
        {"the address without the port", {{"Host", "127.0.0.1"}}, false},
        {"another port", {{"Host", "127.0.0.1:1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point p = middle(sample->alertButton());
        auto pointAt = [&](const char* phase) {
            return platform::Value::object({{"phase", phase}, {"x", p.x}, {"y", p.y}}).toJSON();
        };
        // Covers giving orders (/command, /touch) and seeing (/outline), so a check left out of
        // one route shows up here.
        const Reply command = call("POST", "/command", R"({"line":"screen"})", c.headers);
        const Reply seen = call("GET", "/outline", {}, c.headers);
        const Reply down = call("POST", "/touch", pointAt("down"), c.headers);
        const Reply up = call("POST", "/touch", pointAt("up"), c.headers);
        runUntilIdle();
        const int status = c.heard ? 200 : 403;
        EXPECT_EQ(down.status, status);
        EXPECT_EQ(up.status, status);
        EXPECT_EQ(command.status, status);
        EXPECT_EQ(seen.status, status);
        // The status alone would not show whether a refused press had been carried out all the
        // same; the dialog would.
        EXPECT_EQ(Dialog::visibleDialogs().size(), c.heard ? 1u : 0u);
        // A refusal must not carry the outline in its body either.
        EXPECT_EQ(seen.body.find("Bus lines") != std::string::npos, c.heard) << seen.body;
        Dialog::dismissAll();
        // Lets the dialog's departure finish, or it would still cover the button in the next case.
        advance(1);
    }
}

TEST_F(DeviceViewServerTest, RefusedRequestsChangeNothing) {
    // The test starts with a field being edited, so that a key or a paste accepted by mistake
    // would leave its mark in the text.
    tap(middle(sample->nameField()));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const std::string before = outline();
    struct Case {
        const char* method;
        const char* path;
        std::string body;
        int status;
    };
    // The screen is 320 × 568 and coordinates count from 0, so x = 320 is the first value outside.
    // A number in quotes is not converted. A release without a press is well formed but fits no
    // touch, hence 409 and not 400. The "\n" in the command is a JSON escape: once parsed it would
    // make two console lines, the second being "quit".
    const Case cases[] = {
        {"GET", "/nothing", "", 404},
        {"POST", "/touch", "not json", 400},
        {"POST", "/touch", R"({"phase":"down","x":320,"y":10})", 400},
        {"POST", "/touch", R"({"phase":"down","x":10,"y":-1})", 400},
        {"POST", "/touch", R"({"phase":"down","x":"10","y":10})", 400},
        {"POST", "/touch", R"({"phase":"press","x":10,"y":10})", 400},
        {"POST", "/touch", R"({"phase":"up","x":10,"y":10})", 409},
        {"POST", "/wheel", R"({"x":10,"y":600,"dx":0,"dy":10})", 400},
        {"POST", "/wheel", R"({"x":10,"y":10,"dx":0,"dy":1e9})", 400},
        {"POST", "/key", R"({"key":"escape"})", 400},
        {"POST", "/key", R"({"text":""})", 400},
        {"POST", "/key", R"([1,2])", 400},
        {"POST", "/command", R"({"line":"screen\nquit"})", 400},
        {"POST", "/command", R"({"line":7})", 400},
        {"GET", "/changes?since=x", "", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body);
        EXPECT_EQ(call(c.method, c.path, c.body).status, c.status);
    }
    // Compared as a whole, after all the cases, so a trace left by any one of them shows.
    EXPECT_EQ(outline(), before);
    EXPECT_EQ(sample->nameField()->text(), "");
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST_F(DeviceViewServerTest, KeysGoToTheFieldBeingEdited) {
    EXPECT_EQ(call("POST", "/key", R"({"text":"a"})").status, 409);  // nothing is being edited
    tap(middle(sample->nameField()));
    // Typed singly, A, n and x make "Anx", the backspace leaves "An", and the paste adds two
    // characters in one request.
    for (const char* body : {R"({"text":"A"})", R"({"text":"n"})", R"({"text":"x"})", R"({"key":"backspace"})",
                             R"({"text":"中文","paste":true})"})
        EXPECT_EQ(call("POST", "/key", body).status, 200) << body;
    EXPECT_EQ(sample->nameField()->text(), "An中文");
    // The greeting follows the field only if the keys go through the same editing events as a real
    // keyboard's.
    EXPECT_EQ(sample->greetingLabel()->text(), "Hello, An中文");
    // A password field's text is never repeated in an answer.
    sample->nameField()->setSecureTextEntry(true);
    const Reply secret = call("POST", "/key", R"({"text":"hunter2","paste":true})");
    EXPECT_EQ(secret.status, 200);
    EXPECT_EQ(secret.body.find("hunter2"), std::string::npos) << secret.body;
    // The answers to a press and a release on the field are searched too, as they may tell what
    // was hit.
    for (const char* phase : {"down", "up"}) {
        const Reply touched = touch(phase, middle(sample->nameField()));
        EXPECT_EQ(touched.body.find("hunter2"), std::string::npos) << touched.body;
    }
    // The return key ends the editing, and the keyboard goes with it.
    EXPECT_EQ(call("POST", "/key", R"({"key":"return"})").status, 200);
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(DeviceViewServerTest, ADragScrollsTheListAndTheWheelScrollsWhatIsUnderIt) {
    auto table = sample->tableView();
    const Point start = middle(table);
    ASSERT_EQ(touch("down", start).status, 200);
    // Five moves of 20 points up, 100 in all; the release follows at the place of the last move.
    for (int i = 1; i <= 5; ++i) touch("move", {start.x, start.y - 20.0 * i});
    ASSERT_EQ(touch("up", {start.x, start.y - 100}).status, 200);
    runUntilIdle();
    const Float dragged = table->contentOffset().y;
    // Half the finger's way is enough, which leaves room for the stretch a list may take to
    // recognise a drag.
    EXPECT_GT(dragged, 50);
    // A drag is no tap: nothing was pushed.
    EXPECT_EQ(nav->topViewController(), sample);

    const Reply wheel = call("POST", "/wheel",
                             platform::Value::object({{"x", start.x}, {"y", start.y}, {"dx", 0}, {"dy", 60}}).toJSON());
    EXPECT_EQ(wheel.status, 200) << wheel.body;
    // The wheel's dy is added to the offset in points, 60 here, with no drag to recognise first.
    // The list must have that much left to scroll.
    EXPECT_NEAR(table->contentOffset().y, dragged + 60, 1);
    // The label lies in nothing that scrolls, so a valid wheel request finds no taker there.
    const Point label = middle(sample->greetingLabel());
    EXPECT_EQ(call("POST", "/wheel",
                   platform::Value::object({{"x", label.x}, {"y", label.y}, {"dx", 0}, {"dy", 60}}).toJSON())
                  .status,
              409);
}

TEST_F(DeviceViewServerTest, ATouchDuringATransitionWaitsForIt) {
    nav->pushViewController(std::make_shared<SampleDetailController>("Weather"), true);
    // The virtual clock moves only when a test advances it, so the transition stays under way for
    // as long as the test needs.
    ASSERT_TRUE(Motion::isRunning());
    // Where the sample screen's button was: on the new screen nothing takes it
    // until the transition ends, and then the detail screen is hit.
    auto pending = start("POST", "/touch", R"({"phase":"down","x":160,"y":300})");
    // A condition that never holds turns the loop for 0.3 s of real time: long enough for the
    // request to arrive, while the transition stands still.
    runUntil([] { return false; }, 0.3);
    EXPECT_NE(pending.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // Only moving the clock can end the transition, and with it the wait; finish() alone would run
    // into its limit.
    const Reply reply = finishAdvancing(pending);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_FALSE(Motion::isRunning());
    // The press is still held at this point; cancelling lifts the finger without a tap.
    touch("cancel", {0, 0});
}

TEST_F(DeviceViewServerTest, CommandLinesAreAnsweredAsTheConsoleAnswersThem) {
    // The answer comes after the dialog's animation has settled, so the clock has to be moved
    // while waiting.
    auto pending = start("POST", "/command", R"({"line":"tap Show alert"})");
    Reply reply = finishAdvancing(pending);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(Dialog::visibleDialogs().size(), 1u);
    EXPECT_NE(reply.json()["output"].stringValue().find("Hello"), std::string::npos) << reply.body;

    pending = start("POST", "/command", R"({"line":"frobnicate"})");
    reply = finishAdvancing(pending);
    // What the console would print as an error comes back in "output" like any other text.
    EXPECT_NE(reply.json()["output"].stringValue().find("error: unknown command"), std::string::npos) << reply.body;
}

TEST_F(DeviceViewServerTest, APageWaitingForAChangeHearsOfItAndOfNothingElse) {
    // The version is already above 0, so this is answered at once and gives the number to wait
    // from.
    const auto version = static_cast<long long>(call("GET", "/changes?since=0").json()["version"].integerValue());
    ASSERT_GT(version, 0);
    // Names the present version, so only a later change can answer it.
    auto waiting = start("GET", "/changes?since=" + std::to_string(version));
    // Nothing changes: it keeps waiting.
    runUntil([] { return false; }, 0.3);
    // Time passes on both clocks, so neither a real nor a virtual timer may release the waiting
    // page.
    advance(0.2);
    runUntil([] { return false; }, 0.1);
    EXPECT_NE(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // A tap changes the screen.
    sample->greetingLabel()->setText("Changed");
    advance(0.1);
    const Reply reply = finish(waiting);
    EXPECT_GT(reply.json()["version"].integerValue(), version);
}

// A request sent on a connection that is closed at once, as a tab closed
// while its request is on the way.
void sendAndHangUp(int port, const std::string& request) {
    // A plain socket, since the HTTP client would wait for its answer and could not hang up early.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go out in network byte order, hence htons and htonl.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a broken connection into an error return; otherwise SIGPIPE would end the
    // whole test program. The request is short enough to be expected out in a single send.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ::close(fd);
}

TEST_F(DeviceViewServerTest, AClosedTabLeavesTheProgramServing) {
    // The three hang-ups differ in what the server has in hand: a request it holds open, an order
    // to carry out, and a picture to send back.
    const auto version = call("GET", "/changes?since=0").json()["version"].integerValue();
    const std::string down = R"({"phase":"down","x":10,"y":300})";
    // Written by hand because the server refuses a request whose Host is not its own address and
    // port.
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    sendAndHangUp(server->port(), "GET /changes?since=" + std::to_string(version) + " HTTP/1.1\r\n" + host + "\r\n");
    // The length must be exact, or the server would wait for more of the body or cut it short.
    sendAndHangUp(server->port(), "POST /touch HTTP/1.1\r\n" + host + "Content-Length: " + std::to_string(down.size()) +
                                      "\r\n\r\n" + down);
    sendAndHangUp(server->port(), "GET /frame.png HTTP/1.1\r\n" + host + "\r\n");
    // Gives the loop time to meet the closed connections before the server is asked again.
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(call("GET", "/outline").status, 200);
    // With no finger down this would be 409, as in RefusedRequestsChangeNothing, so 200 shows that
    // the press was carried out although nobody waited for its answer.
    EXPECT_EQ(touch("up", {10, 300}).status, 200);  // the hung-up press still came
}

TEST_F(DeviceViewServerTest, StoppingAnswersAPageStillWaiting) {
    const auto version = call("GET", "/changes?since=0").json()["version"].integerValue();
    auto waiting = start("GET", "/changes?since=" + std::to_string(version));
    // The request must have reached the server and be held there, or stopping would find nobody to
    // answer.
    runUntil([] { return false; }, 0.3);
    // From here on the main loop is not turned, so the answer has to come from the stopping
    // itself. The reset in TearDown then finds the pointer empty and does nothing.
    server.reset();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
