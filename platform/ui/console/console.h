#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/console/console_command_line.h"
#include "platform/ui/console/screen_outline.h"
#include "platform/ui/driver/driver.h"

namespace ui {

class View;

// The device console: shows the visible screen as a text outline (see
// ScreenOutline) and runs one command a line against it through the
// Driver, as a user would. Commands are kept in a registry, so that parts
// added later bring their own (Console::addCommand).
//
// After a command the outline is printed again when it differs from the
// one printed last (`screen` prints it in any case). A command that cannot
// run prints one line "error: …" and changes nothing.
//
// Lines given to feed() run one after another on the main run loop: each
// command runs in a block of its own, the outline is compared once the
// work the command posted has run, and `wait` holds the following lines for
// its time (real time in the program, the virtual clock in tests). quit, or
// the end of the input once every line ran, calls the quit handler.
//
// Before each command, and before the outline after it, the console waits
// as a person waits for the screen to settle: until the application and the
// shown screen take touches, no transition or dialog animation runs (see
// Motion), no activity indicator spins and no work is due on the main loop;
// after kSettleLimit seconds it goes on anyway. Addresses the application
// hands to the system (Application::openURL) are printed as "opened URL".
// Main thread only.
class Console {
public:
    using Output = std::function<void(const std::string& text)>;
    // Runs a command; report failures with console.error().
    using Handler = std::function<void(Console& console, const ConsoleCommandLine& line)>;

    // The longest a command waits for the screen to settle, and how often
    // it looks again meanwhile (seconds on the main loop's clock).
    static constexpr double kSettleLimit = 5;
    static constexpr double kSettleStep = 0.05;

    // `output` receives every printed text, line by line with their
    // newlines.
    explicit Console(Output output);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Registry ---
    // Adds or replaces a command. `usage` is its form for help ("tap
    // TEXT-or-HANDLE"), `help` one line on what it does.
    void addCommand(std::string name, std::string usage, std::string help, Handler handler);
    bool hasCommand(std::string_view name) const;
    std::vector<std::string> commandNames() const;

    // --- Running ---
    // Runs one line now (the way tests call it); a wait moves the main loop
    // for its time right here.
    void execute(std::string_view line);
    // Queues a line to run on the main loop (the program's input). `done`
    // runs once the line's command has finished and its outline printed (or
    // the console quit first).
    void feed(std::string line, std::function<void()> done = {});
    // No more lines will come; the quit handler runs once the queue is done.
    void endOfInput();
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool hasQuit() const { return quit_; }
    // Echo each command as "> line" before its output (for piped scripts).
    void setEcho(bool echo) { echo_ = echo; }

    // --- For handlers ---
    void print(std::string_view line);
    // "error: <message>" (one line) and the command counts as failed.
    void error(std::string_view message);
    // Prints the outline now.
    void printScreen();
    // Takes the current outline as seen, so that only changes print.
    void markScreenSeen();
    // Holds the next line for `seconds` (queued input) or moves the main
    // loop for that long (execute).
    void holdFor(double seconds);
    // Ends the console: no more lines run, the quit handler is called.
    void quit();

    Driver& driver() { return driver_; }
    ScreenOutline& outline() { return outline_; }
    // A handle ("b3", "[b3]") of the current outline; the outline is
    // brought up to date first.
    std::shared_ptr<View> viewForHandle(std::string_view handle);
    // A handle when the text is one of the current outline, else the first
    // view showing the text.
    std::shared_ptr<View> resolve(std::string_view handleOrText);
    // Whether the last command printed an error.
    bool lastCommandFailed() const { return failed_; }
    // The help text (what `help` prints).
    std::string helpText() const;
    // Whether the screen has settled (see the class comment).
    static bool isSettled();

private:
    struct Command {
        std::string usage;
        std::string help;
        Handler handler;
    };
    void registerBuiltins();
    void run(std::string_view line);
    void finishCommand();
    void pump();
    void schedulePump();
    // Whether the screen has not settled yet and the wait for it, which
    // begins at the first call, is not over; false ends the wait.
    bool keepWaiting();
    // Runs `step` after the due work, or after kSettleStep when none is due.
    void lookAgain(std::function<void()> step);
    void printIfChanged();

    Output output_;
    Driver driver_;
    ScreenOutline outline_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::string> order_;
    std::string lastOutline_;
    bool echo_ = false;
    bool failed_ = false;
    bool quit_ = false;
    bool inputEnded_ = false;
    bool pumping_ = false;
    bool pumpScheduled_ = false;
    std::optional<double> hold_;
    // When the next line began waiting for the screen to settle.
    std::optional<double> settleStart_;
    std::uint64_t openObserver_ = 0;
    struct Queued {
        std::string line;
        std::function<void()> done;
    };
    std::deque<Queued> queue_;
    // The running queued line's completion.
    std::function<void()> runningDone_;
    void finishRunning();
    std::function<void()> quitHandler_;
    // Lets blocks posted to the main loop notice that the console is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
