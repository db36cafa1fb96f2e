/*
 * Drives the user interface from text lines and answers with an outline of the screen. A line
 * comes in by execute(), which runs it at once and advances the main run loop itself, or by
 * feed(), which queues it for pump() and finishCommand() to work off one at a time through posted
 * blocks. Both paths wait for isSettled() within a time limit, then call run(), which parses the
 * line and calls the handler registered under its name. Handlers act through the driver and report
 * by print() or error(). The outline is printed only when it differs from lastOutline_, which
 * every print of it updates.
 */
#include "platform/ui/console/console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/runtime/clock.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/motion.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/responder.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace ui {

namespace {

// The longest time in seconds that "press" and "wait" accept.
constexpr double kLongestWait = 3600;


// The whole text must be a number: "12" and "-3" pass, while "12x", "+3", " 3" and a value too
// large for int give nullopt. Negative numbers get through, so a caller that needs a range has to
// check it.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// strtod needs a terminated string, which a string_view doesn't promise, hence the copy. The end
// pointer must reach the end of the copy, so "1.5pt" is refused; "inf" and "nan" parse but fail
// the finite check. Forms such as "1e3" are accepted.
std::optional<double> parseNumber(std::string_view text) {
    const std::string copy(text);
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// At least five characters are needed, so a bare ".png" doesn't count as a file name. Case is
// ignored: "a.PNG" passes. The lambda takes unsigned char because tolower() is undefined for
// negative char values.
bool endsWithPNG(const std::string& path) {
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

// Writes up to six significant digits without trailing zeros: 12.50 becomes "12.5". Comparing with
// 0 also catches negative zero, which would otherwise print as "-0".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value == 0 ? 0.0 : value);
    return buffer;
}

// Where a drag left the content: its offset, or its page when it pages.
std::string scrollReport(const ScrollView& scroll, const std::string& handle, Point before) {
    // The caller takes "before" ahead of the drag; comparing it with the offset now tells a drag
    // that had no effect from one that moved.
    const Point now = scroll.contentOffset();
    std::string out = "scroll " + handle + ": ";
    if (now == before) out += "the content did not move, ";
    if (scroll.isPagingEnabled()) {
        const Size page = scroll.bounds().size;
        const Size content = scroll.contentSize();
        // Pages are counted sideways when the content is wider than the view, and also when it is
        // no taller than the view. Only content that is taller but not wider counts downwards.
        const bool across = content.width > page.width || content.height <= page.height;
        const double extent = across ? page.width : page.height;
        const double total = across ? content.width : content.height;
        if (extent > 0) {
            // For a view 320 wide with content 960 wide, 960 / 320 gives 3 pages, and an offset of
            // 640 gives 640 / 320 + 1 = page 3. The small subtraction keeps a rounding error just
            // above 3 from being counted as a fourth page. Empty content still counts as one page,
            // and an offset between pages is rounded to the nearer one.
            const int pages = std::max(1, static_cast<int>(std::ceil(total / extent - 1e-9)));
            const int current = static_cast<int>(std::lround((across ? now.x : now.y) / extent)) + 1;
            return out + "page " + std::to_string(current) + " of " + std::to_string(pages);
        }
    }
    return out + "offset " + number(now.x) + "," + number(now.y);
}

// Tells by form alone, one letter followed by digits, with or without brackets: "b12" and "[b12]"
// pass, "b", "[]" and "ok" don't. A match doesn't mean that such a view exists, so callers must
// still look it up.
bool looksLikeHandle(std::string_view text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// --- Console ---

Console::Console(Output output) : output_(std::move(output)) {
    // The built-in commands go in first, so they lead the help text, and a later addCommand() with
    // the same name replaces one of them.
    registerBuiltins();
    openObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, kApplicationDidOpenURLNotification,
        [this](const platform::Notification& notification) { print("opened URL " + notification.object.stringValue()); });
}

// Posted blocks hold only a weak reference to the flag and check its value before they touch the
// console, so those still in the run loop do nothing after this. The observer's block captures the
// console without such a check and therefore has to be removed here.
Console::~Console() {
    *alive_ = false;
    platform::NotificationCenter::defaultCenter().removeObserver(openObserver_);
}

// True when a command would meet a screen at rest. Both execute() and keepWaiting() ask this
// repeatedly and give up after kSettleLimit, so a condition that stays false delays commands but
// doesn't block them forever.
bool Console::isSettled() {
    if (Application::shared().isIgnoringInteractionEvents() || Motion::isRunning()) return false;
    // A screen coming in takes no touches until it is in place.
    if (auto screen = Driver::topViewController())
        for (auto view = screen->viewIfLoaded(); view; view = view->superview())
            if (!view->isUserInteractionEnabled()) return false;
    // Only huds in the two progress modes hold commands back; one in another mode may stay visible
    // without counting as work in progress.
    for (const auto& hud : ProgressHUD::visibleHUDs())
        if (hud->mode() == ProgressHUDMode::Indeterminate || hud->mode() == ProgressHUDMode::Determinate) return false;
    // A page coming into a web view is a screen coming in.
    if (WebView::enginePagesBusy()) return false;
    // Work that is already due may still change the screen, so it has to run first. Timers set for
    // later don't count, or a repeating timer could keep the console waiting.
    return !platform::RunLoop::main().hasDueWork();
}

// An empty name or an empty handler is ignored. Adding a known name replaces its usage, help and
// handler but keeps its place in order_, so the help text doesn't list it twice.
void Console::addCommand(std::string name, std::string usage, std::string help, Handler handler) {
    if (name.empty() || !handler) return;
    if (!commands_.count(name)) order_.push_back(name);
    commands_[name] = Command{std::move(usage), std::move(help), std::move(handler)};
}

bool Console::hasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

std::vector<std::string> Console::commandNames() const { return order_; }

void Console::print(std::string_view line) {
    std::string text;
    // Each line break becomes a blank so that one call gives exactly one line of output: "a\nb"
    // comes out as "a b". Text of several lines has to be split by the caller, as "help" does.
    for (char ch : line) text += (ch == '\n' || ch == '\r') ? ' ' : ch;
    if (output_) output_(text + "\n");
}

void Console::error(std::string_view message) {
    // The mark lasts until the next run(), which clears it before parsing, so it describes the
    // latest line only.
    failed_ = true;
    print("error: " + std::string(message));
}

// Prints whether or not anything changed. Remembering the outline keeps the printIfChanged() that
// follows the command from printing the same text again. The outline has several lines, so it goes
// straight to output_ and not through print(), which would join them.
void Console::printScreen() {
    lastOutline_ = outline_.render();
    if (output_) output_(lastOutline_);
}

// Takes the present screen as already shown without printing it; the next printIfChanged() reports
// only what differs from it.
void Console::markScreenSeen() { lastOutline_ = outline_.render(); }

void Console::printIfChanged() {
    const std::string now = outline_.render();
    if (now == lastOutline_) return;
    lastOutline_ = now;
    if (output_) output_(now);
}

void Console::holdFor(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(seconds > 0)) return;
    // While a queued command is in flight the time is only noted in hold_, and pump() delays the
    // command's finish by it. Otherwise the run loop is advanced right here and the call returns
    // after the time has passed.
    if (pumping_)
        hold_ = seconds;
    else
        platform::RunLoop::main().advance(seconds);
}

void Console::quit() {
    if (quit_) return;
    // Set before any callback runs: a callback that calls quit() again returns at once, and one
    // that feeds another line has its done called immediately.
    quit_ = true;
    // Whoever waits for a line hears that it is over.
    auto dropped = std::move(queue_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. The running
    // command hears first, then the dropped lines in their order, and the quit handler comes last.
    queue_.clear();
    finishRunning();
    for (auto& entry : dropped)
        if (entry.done) entry.done();
    if (quitHandler_) quitHandler_();
}

std::shared_ptr<View> Console::viewForHandle(std::string_view handle) {
    // Rendering first makes the lookup use the screen as it is now and not as it was last printed.
    // lastOutline_ is left alone, so a change found here is still printed later.
    outline_.render();
    return outline_.viewForHandle(handle);
}

// A handle is tried first, then the text as the driver matches it by default, then text that
// merely contains it. A target that looks like a handle but names no view goes on to the text
// search, so a label reading "A4" can still be found. Returns null when nothing fits.
std::shared_ptr<View> Console::resolve(std::string_view handleOrText) {
    if (looksLikeHandle(handleOrText))
        if (auto view = viewForHandle(handleOrText)) return view;
    if (auto view = driver_.findByText(handleOrText)) return view;
    return driver_.findByText(handleOrText, TextMatch::Contains);
}

void Console::run(std::string_view line) {
    failed_ = false;
    std::string parseError;
    auto parsed = ConsoleCommandLine::parse(line, &parseError);
    if (!parsed) {
        // A line that yields neither a command nor an error text is passed over in silence.
        if (!parseError.empty()) error(parseError);
        return;
    }
    if (echo_) print("> " + trimmedLine(line));
    auto it = commands_.find(parsed->name);
    if (it == commands_.end()) {
        error("unknown command \"" + parsed->name + "\" (help lists the commands)");
        return;
    }
    // Handlers get the console as an argument and run synchronously; whatever they start on the
    // run loop is awaited by the caller of run(), if at all.
    it->second.handler(*this, *parsed);
}

void Console::execute(std::string_view line) {
    if (quit_) return;
    auto& loop = platform::RunLoop::main();
    // Brings the screen to rest before the command: due work is run without moving time on, and
    // only when there is none is time advanced by one step. If the limit runs out, the command is
    // run anyway.
    for (const double start = platform::now(); !isSettled() && platform::now() - start < kSettleLimit;) {
        if (loop.hasDueWork())
            loop.runUntilIdle();
        else
            loop.advance(kSettleStep);
    }
    run(line);
    // holdFor() fills hold_ only while a queued command is in flight, so this applies when
    // execute() is called from within one. Clearing it here keeps pump() from waiting for the same
    // time again.
    if (hold_) {
        const double seconds = *hold_;
        hold_.reset();
        platform::RunLoop::main().advance(seconds);
    }
    if (!quit_) printIfChanged();
}

void Console::finishRunning() {
    // The callback is taken out of the member before it is called, because it may feed a line or
    // quit, and quit() comes back here. The member is set to null explicitly since a moved-from
    // function has no guaranteed state. Thus each callback runs once.
    if (auto done = std::move(runningDone_)) {
        runningDone_ = nullptr;
        done();
    }
}

// The callback is called once the line's command has finished and its outline is printed, or when
// the console quits before that. After quitting it is called at once, so that nobody waits for a
// line that won't run.
void Console::feed(std::string line, std::function<void()> done) {
    if (quit_) {
        if (done) done();
        return;
    }
    queue_.push_back(Queued{std::move(line), std::move(done)});
    schedulePump();
}

// Lines already queued are still run; pump() quits only when it finds the queue empty.
void Console::endOfInput() {
    inputEnded_ = true;
    schedulePump();
}

void Console::schedulePump() {
    // At most one pump is pending, and none is posted while a command is in flight, which keeps
    // commands from overlapping. Lines fed meanwhile just stay in the queue, and finishCommand()
    // schedules the next pump.
    if (pumpScheduled_ || pumping_ || quit_) return;
    pumpScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    platform::RunLoop::main().post([this, alive] {
        if (auto live = alive.lock(); !live || !*live) return;
        pumpScheduled_ = false;
        pump();
    });
}

// Says whether to look again later. The first call of a wait notes the time in settleStart_ and
// later calls measure against it; settling or reaching the limit clears it, so the waits before
// and after a command each get the full kSettleLimit.
bool Console::keepWaiting() {
    const double now = platform::now();
    if (!settleStart_) settleStart_ = now;
    if (isSettled() || now - *settleStart_ >= kSettleLimit) {
        settleStart_.reset();
        return false;
    }
    return true;
}

// Calls the step once, later, from the run loop. It never blocks, so a wait is a chain of these
// calls, each made by the step before it.
void Console::lookAgain(std::function<void()> step) {
    std::weak_ptr<bool> alive = alive_;
    auto again = [alive, step = std::move(step)] {
        if (auto live = alive.lock(); live && *live) step();
    };
    // Work that is due runs first; what moves is given its time.
    if (platform::RunLoop::main().hasDueWork())
        platform::RunLoop::main().post(std::move(again));
    else
        platform::RunLoop::main().postAfter(kSettleStep, std::move(again));
}

void Console::pump() {
    if (quit_) return;
    // A start time left from an earlier wait would shorten the next one, so it is cleared when
    // there is nothing to run.
    if (queue_.empty()) {
        settleStart_.reset();
        if (inputEnded_) quit();
        return;
    }
    if (keepWaiting()) {
        // Keeps the flag set for the whole wait, so that a feed() in between doesn't post a second
        // pump. The block clears it just before pumping again.
        pumpScheduled_ = true;
        return lookAgain([this] {
            pumpScheduled_ = false;
            pump();
        });
    }
    // The entry is taken out of the queue before the command runs, because the handler may feed
    // more lines or quit, and both change the queue.
    const std::string line = std::move(queue_.front().line);
    runningDone_ = std::move(queue_.front().done);
    queue_.pop_front();
    // Busy until the command's own work has run and its outline printed.
    pumping_ = true;
    // Drops any old delay, so that the value read after run() can only come from this command.
    hold_.reset();
    run(line);
    // quit() has already called this command's callback and emptied the queue, so there is nothing
    // left to finish.
    if (quit_) return;
    const double delay = hold_.value_or(0);
    hold_.reset();
    std::weak_ptr<bool> alive = alive_;
    auto finish = [this, alive] {
        if (auto live = alive.lock(); !live || !*live) return;
        finishCommand();
    };
    // Even without a delay the finish is posted and not called directly, which lets work the
    // command has already posted take its turn first. After "wait 2" it comes two seconds later.
    if (delay > 0)
        platform::RunLoop::main().postAfter(delay, finish);
    else
        platform::RunLoop::main().post(finish);
}

void Console::finishCommand() {
    if (quit_) return;
    // What the command set going is shown once it has come to rest.
    if (keepWaiting()) return lookAgain([this] { finishCommand(); });
    // Cleared before the callback, so that a line fed from it can schedule its own pump. The
    // outline is printed before the callback, so whoever waits has the full answer by then.
    pumping_ = false;
    printIfChanged();
    finishRunning();
    if (quit_) return;
    // Also needed with an empty queue once input has ended, since the next pump is what quits. If
    // the callback has already scheduled one, this call does nothing.
    if (!queue_.empty() || inputEnded_) schedulePump();
}

std::string Console::helpText() const {
    std::string out = "Commands (one a line; a TEXT with blanks may be \"quoted\"):\n";
    std::size_t width = 0;
    // The longest usage sets the column width. The second loop pads each copy with blanks to that
    // width, so the help texts line up, two blanks further right.
    for (const auto& name : order_) width = std::max(width, commands_.at(name).usage.size());
    for (const auto& name : order_) {
        const Command& command = commands_.at(name);
        std::string usage = command.usage;
        usage.resize(width, ' ');
        out += "  " + usage + "  " + command.help + "\n";
    }
    out +=
        "After a command that changes the screen the new outline is printed; `screen` prints it at any time.\n"
        "Handles: [b] buttons, [f] fields, [l] labels, [s] switches, [k] sliders, [g] segments, [t] tables,\n"
        "[c] collections, [v] scroll views, [p] pickers, [i] images, [w] waveforms, [x] views with gestures; they stay the\n"
        "same while the screen stays. Rows are SECTION.ROW under their table.\n";
    return out;
}

// --- The built-in commands ---

void Console::registerBuiltins() {
    // Prints failures only: a command that worked shows itself by the changed outline. The
    // handlers outlive this method, so they capture it by copy.
    auto report = [](Console& console, const std::string& what, const DriveResult& result) {
        if (!result.ok()) console.error(what + ": " + result.description());
    };

    addCommand("tap", "tap TEXT-or-HANDLE",
               "tap what shows the text or is named by it (button, row, field, picture button…), or the handle's view",
               [report](Console& console, const ConsoleCommandLine& line) {
                   const std::string target = line.restAfter(0);
                   if (target.empty()) return console.error("usage: tap TEXT-or-HANDLE");
                   // A handle found on the screen decides the matter, whatever its tap gives.
                   // Otherwise the target is treated as text.
                   if (looksLikeHandle(target)) {
                       if (auto view = console.viewForHandle(target))
                           return report(console, "tap " + target, console.driver().tap(view));
                   }
                   DriveResult result = console.driver().tap(target);
                   // Only NotFound widens the search to partial text. Another failure means more
                   // than a missing text, and is reported as it stands.
                   if (result.status == DriveStatus::NotFound)
                       result = console.driver().tap(target, TextMatch::Contains);
                   // After both searches failed, the message speaks of a handle, since that is
                   // what was most likely meant.
                   if (result.status == DriveStatus::NotFound && looksLikeHandle(target))
                       return console.error("tap " + target + ": no such handle on the screen");
                   report(console, "tap " + target, result);
               });

    addCommand("press", "press TEXT-or-HANDLE [SECONDS]",
               "hold a finger on the view (a long press) for SECONDS, else as long as its long-press gesture needs",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.empty()) return console.error("usage: press TEXT-or-HANDLE [SECONDS]");
                   std::string target = line.restAfter(0);
                   platform::TimeInterval seconds = 0;
                   // A number in last place is the duration, so "press b3 2" holds b3 for 2
                   // seconds, while "press 5" looks for the text "5". With more than two arguments
                   // the target is everything before the last blank. Zero, the value when none is
                   // given, leaves the length to the driver; an explicit 0 is therefore refused.
                   if (line.args.size() >= 2) {
                       if (auto held = parseNumber(line.args.back())) {
                           if (*held <= 0 || *held > kLongestWait)
                               return console.error("usage: press TEXT-or-HANDLE [SECONDS] (up to 3600)");
                           seconds = *held;
                           target = line.args.size() == 2 ? line.args[0] : line.rest.substr(0, line.rest.rfind(' '));
                       }
                   }
                   auto view = console.resolve(target);
                   if (!view) return console.error("press " + target + ": nothing shows that");
                   report(console, "press " + target, console.driver().longPress(view, seconds));
               });

    // Builds the handler for both commands, which differ in name and driver call only. The flag is
    // captured by value, since the handler is called long after this method has returned.
    auto typeCommand = [report](bool paste) {
        return [report, paste](Console& console, const ConsoleCommandLine& line) {
            const char* name = paste ? "paste" : "type";
            if (line.args.size() < 2) return console.error(std::string("usage: ") + name + " HANDLE TEXT");
            auto view = console.viewForHandle(line.args[0]);
            if (!view) return console.error(std::string(name) + ": no " + line.args[0] + " on the screen");
            const std::string text = line.restAfter(1);
            report(console, std::string(name) + " " + line.args[0],
                   paste ? console.driver().paste(view, text) : console.driver().type(view, text));
        };
    };
    addCommand("type", "type HANDLE TEXT", "type the text into the field, one key per character", typeCommand(false));
    addCommand("paste", "paste HANDLE TEXT", "paste the text into the field in one go", typeCommand(true));

    addCommand("clear", "clear HANDLE", "delete the whole text of the field",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() != 1) return console.error("usage: clear HANDLE");
                   auto view = console.viewForHandle(line.args[0]);
                   if (!view) return console.error("clear: no " + line.args[0] + " on the screen");
                   report(console, "clear " + line.args[0], console.driver().clearText(view));
               });

    addCommand("key", "key HANDLE backspace",
               "press a key in the field: backspace deletes the character before the cursor",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() != 2) return console.error("usage: key HANDLE backspace");
                   // Checked before the view is looked up, so an unknown key is reported even when
                   // the handle is wrong too.
                   if (line.args[1] != "backspace")
                       return console.error("key: unknown key \"" + line.args[1] + "\" (backspace)");
                   auto view = console.viewForHandle(line.args[0]);
                   if (!view) return console.error("key: no " + line.args[0] + " on the screen");
                   report(console, "key " + line.args[0], console.driver().deleteBackward(view));
               });

    addCommand("return", "return [HANDLE]", "press the return key in the field (default: the one being edited)",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() > 1) return console.error("usage: return [HANDLE]");
                   std::shared_ptr<View> view;
                   if (line.args.empty()) {
                       // The first responder need not be a view; when the cast gives null, the
                       // command answers as if nothing were being edited.
                       if (auto responder = Keyboard::shared().firstResponder()) view = responder->sharedAs<View>();
                       if (!view) return console.error("return: no field is being edited");
                   } else {
                       view = console.viewForHandle(line.args[0]);
                       if (!view) return console.error("return: no " + line.args[0] + " on the screen");
                   }
                   report(console, "return", console.driver().pressReturn(view));
               });

    addCommand("select", "select [HANDLE] SECTION ROW", "select a row of the table (default: the first one shown)",
               [report](Console& console, const ConsoleCommandLine& line) {
                   const std::size_t n = line.args.size();
                   if (n != 2 && n != 3) return console.error("usage: select [HANDLE] SECTION ROW");
                   // Section and row are the last two arguments in both forms, so they are counted
                   // from the end: in "select t1 0 3" they are args[1] and args[2], in "select 0
                   // 3" args[0] and args[1].
                   auto section = parseInt(line.args[n - 2]);
                   auto row = parseInt(line.args[n - 1]);
                   if (!section || !row) return console.error("usage: select [HANDLE] SECTION ROW (numbers)");
                   std::shared_ptr<View> list;
                   if (n == 3) {
                       list = console.viewForHandle(line.args[0]);
                       if (!list) return console.error("select: no " + line.args[0] + " on the screen");
                   } else {
                       // firstTable() reads the outline, so it is rendered first to match the
                       // present screen. A collection is looked for only when there is no table.
                       console.outline().render();
                       list = console.outline().firstTable();
                       if (!list) list = console.driver().findByClass<CollectionView>();
                       if (!list) return console.error("select: no table is on the screen");
                   }
                   const IndexPath ip{*section, *row};
                   if (auto table = std::dynamic_pointer_cast<TableView>(list))
                       return report(console, "select", console.driver().selectRow(table, ip));
                   if (auto collection = std::dynamic_pointer_cast<CollectionView>(list))
                       return report(console, "select", console.driver().selectItem(collection, ip));
                   console.error("select: " + line.args[0] + " is not a table");
               });

    addCommand("back", "back", "go back: the navigation bar's back button, or pop the top screen",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (!line.args.empty()) return console.error("usage: back");
                   report(console, "back", console.driver().back());
               });

    addCommand("alert", "alert BUTTON", "press a button of the alert or action sheet (title or index)",
               [report](Console& console, const ConsoleCommandLine& line) {
                   const std::string button = line.restAfter(0);
                   if (button.empty()) return console.error("usage: alert BUTTON");
                   DriveResult result = console.driver().pressAlertButton(button);
                   // The title is tried first, so a button titled "2" wins over the one at index
                   // 2. The number counts as an index only while a dialog is in front.
                   if (result.status == DriveStatus::NotFound && Driver::frontDialog())
                       if (auto index = parseInt(button)) result = console.driver().pressAlertButton(*index);
                   report(console, "alert", result);
               });

    addCommand("scroll", "scroll HANDLE DX DY",
               "move the content of the table or scroll view by DX, DY points: positive DY shows what lies below "
               "(the content moves up), positive DX what lies to the right; prints the new offset or page",
               [](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() != 3) return console.error("usage: scroll HANDLE DX DY");
                   auto dx = parseNumber(line.args[1]);
                   auto dy = parseNumber(line.args[2]);
                   if (!dx || !dy) return console.error("usage: scroll HANDLE DX DY (numbers)");
                   auto view = console.viewForHandle(line.args[0]);
                   if (!view) return console.error("scroll: no " + line.args[0] + " on the screen");
                   auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
                   if (!scroll) return console.error("scroll: " + line.args[0] + " does not scroll");
                   // Copied before the drag, since scrollReport() needs the old offset to tell
                   // whether the content moved.
                   const Point before = scroll->contentOffset();
                   const DriveResult result = console.driver().scrollBy(scroll, *dx, *dy);
                   if (!result.ok()) return console.error("scroll: " + result.description());
                   console.print(scrollReport(*scroll, line.args[0], before));
               });

    addCommand("drag", "drag HANDLE DX [DY]",
               "put a finger on the middle of the view, move it by DX, DY points and lift it (a waveform, a slider)",
               [report](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() != 2 && line.args.size() != 3)
                       return console.error("usage: drag HANDLE DX [DY]");
                   auto dx = parseNumber(line.args[1]);
                   // Without DY the finger moves level. A DY that is given but isn't a number
                   // still leaves dy empty and ends in the usage message.
                   auto dy = line.args.size() == 3 ? parseNumber(line.args[2]) : std::optional<double>(0.0);
                   if (!dx || !dy) return console.error("usage: drag HANDLE DX [DY] (numbers)");
                   auto view = console.viewForHandle(line.args[0]);
                   if (!view) return console.error("drag: no " + line.args[0] + " on the screen");
                   report(console, "drag " + line.args[0], console.driver().pan(view, Point{*dx, *dy}));
               });

    addCommand("delete", "delete TEXT [BUTTON] | delete [HANDLE] SECTION ROW",
               "swipe the row that shows the text (or the row of the table, default the first one shown) and press "
               "its delete button, or the swipe button titled BUTTON",
               [report](Console& console, const ConsoleCommandLine& line) {
                   const std::string target = line.restAfter(0);
                   if (target.empty()) return console.error("usage: delete TEXT [BUTTON] | delete [HANDLE] SECTION ROW");
                   // The row that shows a text: its table and place.
                   const auto rowShowing = [&console](const std::string& text)
                       -> std::pair<std::shared_ptr<TableView>, std::optional<IndexPath>> {
                       auto view = console.driver().findByText(text);
                       if (!view) view = console.driver().findByText(text, TextMatch::Contains);
                       std::shared_ptr<TableViewCell> cell;
                       // Climbs from the view that shows the text to the cell around it; the next
                       // loop climbs on from there to the table. Text outside a table row ends
                       // with a null table. The path can be empty even with a table, so callers
                       // test both.
                       for (auto v = view; v && !cell; v = v->superview()) cell = std::dynamic_pointer_cast<TableViewCell>(v);
                       std::shared_ptr<TableView> table;
                       for (auto v = cell ? cell->superview() : nullptr; v && !table; v = v->superview())
                           table = std::dynamic_pointer_cast<TableView>(v);
                       if (!table) return {nullptr, std::nullopt};
                       return {table, table->indexPathForCell(*cell)};
                   };
                   // "TEXT BUTTON": the last word names a swipe button of the row showing the rest.
                   if (const size_t space = target.rfind(' '); space != std::string::npos && line.args.size() >= 2) {
                       const std::string title = target.substr(space + 1);
                       auto [table, path] = rowShowing(target.substr(0, space));
                       // The false opens the row without pressing delete, because its buttons can
                       // be compared with the title only once they are there.
                       if (table && path && console.driver().swipeToDelete(table, *path, false).ok()) {
                           auto cell = table->cellForRowAtIndexPath(*path);
                           const auto& buttons = cell ? cell->editActionButtons() : std::vector<std::shared_ptr<Button>>{};
                           for (size_t i = 0; i < buttons.size(); ++i)
                               if (buttons[i]->titleForState(ControlState::Normal) == title)
                                   return report(console, "delete", console.driver().pressSwipeButton(table, i));
                           // The row was opened just to look and no button had that title, so it
                           // is closed again before the other readings are tried.
                           table->hideSwipeButtons();
                       }
                   }
                   // By position: two numbers, after a table's handle or alone.
                   const std::size_t n = line.args.size();
                   if (n == 2 || n == 3) {
                       auto section = parseInt(line.args[n - 2]);
                       auto row = parseInt(line.args[n - 1]);
                       std::shared_ptr<TableView> table;
                       // Both values must be numbers, or the table stays null and the target is
                       // read as text. A handle that isn't a table's ends the same way.
                       if (section && row) {
                           if (n == 3) {
                               table = std::dynamic_pointer_cast<TableView>(console.viewForHandle(line.args[0]));
                           } else {
                               console.outline().render();
                               table = std::dynamic_pointer_cast<TableView>(console.outline().firstTable());
                           }
                       }
                       if (table)
                           return report(console, "delete",
                                         console.driver().swipeToDelete(table, IndexPath{*section, *row}, true));
                   }
                   auto [table, path] = rowShowing(target);
                   if (!table || !path) return console.error("delete: no row shows \"" + target + "\"");
                   report(console, "delete", console.driver().swipeToDelete(table, *path, true));
               });

    addCommand("wait", "wait SECONDS", "let the program run for that long",
               [](Console& console, const ConsoleCommandLine& line) {
                   if (line.args.size() != 1) return console.error("usage: wait SECONDS");
                   auto seconds = parseNumber(line.args[0]);
                   // Zero is allowed and simply adds no delay, as holdFor() ignores it.
                   if (!seconds || *seconds < 0 || *seconds > kLongestWait)
                       return console.error("usage: wait SECONDS (0 to 3600)");
                   console.holdFor(*seconds);
               });

    addCommand("shot", "shot FILE.png", "draw the screen into a PNG file",
               [](Console& console, const ConsoleCommandLine& line) {
                   const std::string path = line.restAfter(0);
                   if (path.empty() || !endsWithPNG(path)) return console.error("usage: shot FILE.png");
                   // Lays out pending changes first, so that the picture shows the views where
                   // they belong now.
                   console.driver().runLayout();
                   if (!ViewRenderer::writeScreenPNG(path)) return console.error("shot: cannot write " + path);
                   const Rect screen = Screen::main().bounds();
                   const Float scale = Screen::main().scale();
                   // Points times scale gives pixels, rounded up so that a part of a pixel counts
                   // as a whole one: 375 points at scale 2 give 750.
                   console.print("wrote " + path + " (" +
                                 std::to_string(static_cast<int>(std::ceil(screen.width() * scale))) + "×" +
                                 std::to_string(static_cast<int>(std::ceil(screen.height() * scale))) + " pixels)");
               });

    addCommand("screen", "screen", "print the outline of the screen",
               [](Console& console, const ConsoleCommandLine& line) {
                   if (!line.args.empty()) return console.error("usage: screen");
                   console.printScreen();
               });

    addCommand("help", "help", "list the commands", [](Console& console, const ConsoleCommandLine&) {
        const std::string text = console.helpText();
        std::size_t start = 0;
        // Splits the text because print() would join its lines into one. The text ends with a line
        // break, so the loop normally stops when start reaches its size. The break covers a last
        // line without one: npos + 1 wraps to 0 and would start the list over.
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            console.print(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    });

    addCommand("quit", "quit", "end the program", [](Console& console, const ConsoleCommandLine& line) {
        if (!line.args.empty()) return console.error("usage: quit");
        // By the time this returns all waiting callbacks have been called. Both execute() and
        // pump() check quit_ afterwards and print no further outline.
        console.quit();
    });
}

}  // namespace ui
