// The device view in a real browser: the program runs on a fresh home
// against an in-process sandbox with its device view on a free port;
// headless Chromium, driven through chromedriver's HTTP protocol, opens the
// page, clicks the entry page's fields, types a sample resident's account
// and password, clicks "登录", scrolls the region chooser's list with the
// wheel and leaves it, and sees the screen's picture and outline become the
// logged-in frame's.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crypto/base64.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"
#include "tests/support/program_pipe.h"
#include "tests/support/program_session.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

// The key under which the WebDriver standard passes an element reference. element() reads the id
// from it, and click() and wheel() send the id back under it as the origin of their coordinates.
constexpr const char* kElement = "element-6066-11e4-a52e-4f735466cecf";

// Finds the program as a shell would: the first directory in PATH order that holds an executable
// of that name wins.
std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    // With "/usr/bin:/bin", 13 characters, the first piece is 0 to 8 and the second starts at 9.
    // No colon follows, so min() caps the end at 13, start becomes 14 and the loop ends.
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const fs::path candidate = fs::path(rest.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// chromedriver on a free loopback port, stopped at the end.
class ChromeDriver {
public:
    // Starts the driver with its output on a pipe and blocks until it has named its port. On
    // failure port_ stays 0, which the test has to check, as a constructor returns nothing.
    explicit ChromeDriver(const std::string& program) {
        int out[2];
        // Both ends close themselves when the driver's program is loaded; the copy that dup2 puts
        // on standard output does not inherit the flag and stays open.
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        // If the program cannot be loaded, _exit ends the child without running the test program's
        // exit handlers a second time, and its end of the pipe closes.
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::execl(program.c_str(), program.c_str(), "--port=0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // It prints the port it took.
        const std::regex started("started successfully on port ([0-9]+)");
        std::string text;
        char buffer[512];
        while (port_ == 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            // Zero is the end of the output: the driver ended without naming a port. The read can
            // only see this because the parent has closed its own writing end; with that open it
            // would wait for ever.
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            std::smatch match;
            if (std::regex_search(text, match, started)) port_ = std::stoi(match[1].str());
        }
        ::close(out[0]);
    }
    ~ChromeDriver() {
        // Without a child there is nothing to stop, and kill() with -1 or 0 would signal a whole
        // set of processes, the test itself among them.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// One browser session over the WebDriver protocol.
class Browser {
public:
    // Opens the session that the later commands run in. If the driver refuses or cannot be
    // reached, session_ stays empty and started() is false.
    Browser(int driverPort, const std::string& chromium, const std::string& profile)
        : base_("http://127.0.0.1:" + std::to_string(driverPort)) {
        // The profile directory comes from the caller, so the browser neither reads nor changes
        // the profile of the person running the test.
        Value::Array args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--window-size=1000,800", "--user-data-dir=" + profile};
        // As root Chromium's own sandbox cannot start.
        if (::geteuid() == 0) args.push_back("--no-sandbox");
        Value options = Value::object({{"binary", chromium}, {"args", Value(std::move(args))}});
        Value capabilities = Value::object({{"alwaysMatch", Value::object({{"browserName", "chrome"},
                                                                             {"goog:chromeOptions", options}})}});
        // Sent with send() and not command(), which puts the session's id into the path; there is
        // none yet.
        const Value reply = send("POST", "/session", Value::object({{"capabilities", capabilities}}));
        session_ = reply["value"]["sessionId"].stringValue();
    }
    ~Browser() {
        // Ending the session makes the driver close the browser, so the driver must outlive this
        // object.
        if (!session_.empty()) send("DELETE", "/session/" + session_, std::nullopt);
    }
    bool started() const { return !session_.empty(); }

    // Runs one command of the session and unwraps "value". An error also arrives inside "value",
    // as an object with an "error" member, which the input methods below look for. The default
    // body is an empty object because the protocol wants JSON with each POST; a GET passes
    // nullopt.
    Value command(const std::string& method, const std::string& path, std::optional<Value> body = Value::object()) {
        return send(method, "/session/" + session_ + path, std::move(body))["value"];
    }
    void open(const std::string& url) { command("POST", "/url", Value::object({{"url", url}})); }
    // The source is the body of a function: without a `return` the answer is null.
    Value script(const std::string& source) {
        return command("POST", "/execute/sync", Value::object({{"script", source}, {"args", Value::array()}}));
    }
    // Returns the id the driver gave the first match. When nothing matches, the answer holds an
    // error and not this key, and the id comes out empty.
    std::string element(const std::string& css) {
        return command("POST", "/element", Value::object({{"using", "css selector"}, {"value", css}}))[kElement]
            .stringValue();
    }
    // A click at (x, y) of the element (its top-left corner is 0, 0;
    // WebDriver counts from its middle).
    void click(const std::string& id, const Value& rect, double x, double y) {
        // In an element 320 × 568 a click at (160, 228) is sent as (0, -56): 160 - 160 and 228 -
        // 284. The casts drop fractions, as the protocol takes whole numbers here.
        const double width = rect["width"].doubleValue();
        const double height = rect["height"].doubleValue();
        Value move = Value::object({{"type", "pointerMove"},
                                    {"duration", 0},
                                    {"origin", Value::object({{kElement, id}})},
                                    {"x", static_cast<long long>(x - width / 2)},
                                    {"y", static_cast<long long>(y - height / 2)}});
        // The move, the press and the release are one sequence of one mouse, so the button goes
        // down only after the pointer has arrived.
        Value mouse = Value::object({{"type", "pointer"},
                                     {"id", "mouse"},
                                     {"parameters", Value::object({{"pointerType", "mouse"}})},
                                     {"actions", Value::array({move, Value::object({{"type", "pointerDown"}, {"button", 0}}),
                                                               Value::object({{"type", "pointerUp"}, {"button", 0}})})}});
        const Value reply = command("POST", "/actions", Value::object({{"actions", Value::array({mouse})}}));
        // A failed expectation is recorded but does not stop the test; the next wait then shows
        // what the page looked like.
        EXPECT_FALSE(reply["error"].isString()) << reply.toJSON();
    }
    // The wheel turned by `dy` over (x, y) of the element.
    void wheel(const std::string& id, const Value& rect, double x, double y, double dy) {
        // A positive dy scrolls the way a wheel turned towards the user does, to what lies further
        // down.
        Value scroll = Value::object({{"type", "scroll"},
                                      {"origin", Value::object({{kElement, id}})},
                                      {"x", static_cast<long long>(x - rect["width"].doubleValue() / 2)},
                                      {"y", static_cast<long long>(y - rect["height"].doubleValue() / 2)},
                                      {"deltaX", 0},
                                      {"deltaY", static_cast<long long>(dy)}});
        Value source = Value::object({{"type", "wheel"}, {"id", "wheel"}, {"actions", Value::array({scroll})}});
        const Value reply = command("POST", "/actions", Value::object({{"actions", Value::array({source})}}));
        EXPECT_FALSE(reply["error"].isString()) << reply.toJSON();
    }
    void typeKeys(const std::string& text) {
        Value::Array keys;
        // One key per character; a WebDriver key code (U+E000 and above, three
        // bytes in UTF-8) is one key too.
        for (std::size_t i = 0; i < text.size();) {
            // A lead byte of the form 1110xxxx starts a three-byte character: 0xEE & 0xF0 is 0xE0,
            // so "\xEE\x80\x87" goes out as one key. Other bytes go singly, so the text must
            // consist of ASCII and three-byte characters.
            const std::size_t length = (static_cast<unsigned char>(text[i]) & 0xF0) == 0xE0 ? 3 : 1;
            const std::string key = text.substr(i, length);
            i += length;
            // Each key is released before the next is pressed, so a doubled character such as the
            // "00" in "10001" counts as two presses.
            keys.push_back(Value::object({{"type", "keyDown"}, {"value", key}}));
            keys.push_back(Value::object({{"type", "keyUp"}, {"value", key}}));
        }
        Value keyboard = Value::object({{"type", "key"}, {"id", "keyboard"}, {"actions", Value(std::move(keys))}});
        const Value reply = command("POST", "/actions", Value::object({{"actions", Value::array({keyboard})}}));
        EXPECT_FALSE(reply["error"].isString()) << reply.toJSON();
    }
    // The whole page by default; with an element's path, just that element. The protocol returns a
    // PNG as base64 text, decoded here to its bytes.
    std::optional<platform::Bytes> screenshot(const std::string& path = "/screenshot") {
        return platform::base64Decode(command("GET", path, std::nullopt).stringValue());
    }

private:
    // A failed exchange and an answer that is not JSON both become a null Value, which callers see
    // as missing members: an empty id, an empty text.
    Value send(const std::string& method, const std::string& path, std::optional<Value> body) {
        platform::HttpRequest request;
        request.method = method;
        request.url = base_ + path;
        if (body) {
            request.body = body->toJSON();
            request.headers.push_back({"Content-Type", "application/json"});
        }
        request.timeoutSeconds = 90;
        const platform::HttpResult result = platform::HttpClient::sendSync(request);
        if (!result.ok()) return Value();
        return Value::parseJSON(result.response->body).value_or(Value());
    }

    std::string base_;
    std::string session_;
};

// Asks again every 100 ms until `done` holds or `seconds` passed.
template <class F>
bool eventually(F done, double seconds = 30) {
    // The steady clock does not jump when the system's time is set, so the limit holds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One more try after the limit, for a condition that came true during the last sleep.
    return done();
}

TEST(DeviceViewBrowser, LogsInWithTheMouseAndTheKeyboard) {
    const auto chromium = onPath("chromium");
    const auto driverProgram = onPath("chromedriver");
    ASSERT_TRUE(chromium && driverProgram) << "scripts/setup installs chromium and chromium-driver";
    ASSERT_TRUE(fs::exists(programPath())) << "build the Vimbo target first: " << programPath();

    SandboxHome home;
    SandboxServer sandbox;
    ASSERT_TRUE(sandbox.started());
    // The settings that lead to the sandbox must lie in the home before the program starts there.
    ASSERT_TRUE(home.write("settings.json", sandbox.settingsJSON()));

    // Port 0 leaves the choice to the system, so the real address has to be taken from the
    // program's output below.
    ProgramSession program(home, {}, {"--view", "0"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitFor("device view: open ", 0, 60)) << program.output();
    std::smatch match;
    const std::string output = program.output();
    ASSERT_TRUE(std::regex_search(output, match, std::regex("device view: open (http://127\\.0\\.0\\.1:[0-9]+/)")));
    const std::string address = match[1].str();

    // The first-run pages are passed through the console; the entry page is
    // the browser's.
    for (const char* line : {"wait 1", "scroll v1 320 0", "scroll v1 320 0", "tap b1", "wait 1", "screen"})
        program.send(line);
    // The browser is opened only once the entry page is up, so the console's lines and the mouse
    // do not compete for the screen.
    ASSERT_TRUE(program.waitFor("(KQ_MainGuideViewController)", 0, 60)) << program.output();

    // Declared before the browser and so destroyed after it: the browser's closing request needs a
    // driver that still runs.
    ChromeDriver driver(*driverProgram);
    ASSERT_GT(driver.port(), 0);
    Browser browser(driver.port(), *chromium, home.path() + "/tmp/browser-profile");
    ASSERT_TRUE(browser.started());
    browser.open(address);

    // Read from the page and not asked of the program, so what is tested includes the page's own
    // updating.
    auto outline = [&] { return browser.script("return document.getElementById('outline').textContent").stringValue(); };
    auto pictureSource = [&] { return browser.script("return document.getElementById('screen').src").stringValue(); };
    ASSERT_TRUE(eventually([&] { return outline().find("(KQ_MainGuideViewController)") != std::string::npos; }))
        << outline();
    // `complete` is also true for a picture that failed to load, whose naturalWidth is 0, so the
    // width is compared as well.
    ASSERT_TRUE(eventually([&] {
        return browser.script("const s = document.getElementById('screen'); return s.complete && s.naturalWidth")
                   .integerValue() == 640;
    }));
    const std::string screen = browser.element("#screen");
    ASSERT_FALSE(screen.empty());
    // Fetched once for all clicks and wheel turns, which take just the width and height from it;
    // the element has to keep its size throughout.
    const Value size = browser.command("GET", "/element/" + screen + "/rect", std::nullopt);
    // The picture and its source before login, kept for the comparison at the end.
    const auto entryPicture = browser.screenshot("/element/" + screen + "/screenshot");
    const std::string entrySource = pictureSource();

    // Where the entry page shows its account and password fields and the
    // login button, in points.
    browser.click(screen, size, 160, 228);
    auto status = [&] { return browser.script("return document.getElementById('status').textContent").stringValue(); };
    // Keys are accepted only while a field is being edited, so the keyboard is awaited before
    // anything is typed.
    ASSERT_TRUE(eventually([&] { return outline().find("keyboard") != std::string::npos; }))
        << outline() << "\n---\n" << status();
    browser.typeKeys("10001");
    ASSERT_TRUE(eventually([&] { return outline().find("field \"10001\"") != std::string::npos; })) << outline();
    browser.click(screen, size, 160, 286);
    browser.typeKeys("vimbo-1001");
    // A password appears in the outline as dots, so it cannot be awaited by its own characters as
    // the account was.
    ASSERT_TRUE(eventually([&] { return outline().find("field \"•••\"") != std::string::npos; })) << outline();
    // The keyboard covers the login button: the return key puts it away.
    browser.typeKeys("\xEE\x80\x87");
    ASSERT_TRUE(eventually([&] { return outline().find("keyboard") == std::string::npos; })) << outline();
    browser.click(screen, size, 160, 355);

    // A resident without a region meets the region chooser first: its list
    // scrolls under the wheel, and the back button takes the whole city.
    ASSERT_TRUE(eventually([&] { return outline().find("(KQ_CitySelectionViewController)") != std::string::npos; }, 60))
        << outline() << "\n---\n" << program.output();
    // Taken before the wheel turns; any difference afterwards is the sign that the list has moved.
    const std::string unscrolled = outline();
    browser.wheel(screen, size, 160, 300, 200);
    ASSERT_TRUE(eventually([&] { return outline() != unscrolled; })) << outline();
    browser.click(screen, size, 25, 42);
    ASSERT_TRUE(eventually([&] {
        const std::string text = outline();
        // The controller's name alone is not enough: the home page's title has to be in the
        // outline too before the pictures are compared.
        return text.find("(KQ_MainSlideViewController)") != std::string::npos && text.find("主页") != std::string::npos;
    }, 60)) << outline() << "\n---\n" << program.output();
    // The picture changed in two senses: the page points at another frame, and the pixels the
    // browser shows, compared below, differ too.
    EXPECT_NE(pictureSource(), entrySource);
    const auto loggedInPicture = browser.screenshot("/element/" + screen + "/screenshot");
    ASSERT_TRUE(entryPicture && loggedInPicture);
    EXPECT_NE(*entryPicture, *loggedInPicture);

    const auto page = browser.screenshot();
    ASSERT_TRUE(page);
    EXPECT_TRUE(platform::decodePNG(*page));
    // Kept beside the test program, for a person to look at.
    const std::string shot = (fs::current_path() / "device_view_browser.png").string();
    EXPECT_TRUE(platform::writeFileAtomically(shot, *page));
    std::printf("page screenshot: %s\n", shot.c_str());

    program.send("quit");
    // An exit status of 0 shows that the program came to its own end after serving a browser that
    // is still open.
    EXPECT_EQ(program.finish(), 0);
}

}  // namespace
