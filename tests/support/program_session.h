#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <thread>

class SandboxHome;

// The built program (programPath()) on a home, driven line by line through
// its standard input while the test watches its output: for roads where the
// next line depends on what happened (a value the server made meanwhile).
// The session ends by closing the input (the program stops at its end); a
// program still running after the limit is killed. Main thread of the test.
class ProgramSession {
public:
    // `environment`: variables set for the program only; `arguments` follow
    // its --home.
    ProgramSession(const SandboxHome& home, std::map<std::string, std::string> environment = {},
                   std::vector<std::string> arguments = {});
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    bool started() const { return pid_ > 0; }
    // One console line (the newline is added).
    void send(const std::string& line);
    // Waits until the output holds `text` after `from` (an offset into it);
    // the offset just past it, or nullopt after `limitSeconds`.
    std::optional<std::size_t> waitFor(const std::string& text, std::size_t from = 0, double limitSeconds = 20);
    std::string output() const;
    // Closes the input and waits for the end; the exit status (-1 when it had
    // to be killed).
    int finish(double limitSeconds = 20);

private:
    void readOutput();

    int pid_ = -1;
    int input_ = -1;
    int outputFd_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    bool ended_ = false;
    std::thread reader_;
    std::optional<int> status_;
};
