/*
 * Keeps one child program running with its input and output on pipes, so a test can send a line,
 * wait for text and then decide on the next line. A reader thread collects the output into output_
 * and signals changed_, on which waitFor() sleeps; mutex_ guards the text and the end flag.
 * finish() closes the input, reaps the child and joins the reader, and the destructor calls it if
 * the test did not.
 */
#include "tests/support/program_session.h"

#include <csignal>
#include <cstdlib>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/program_pipe.h"
#include "tests/support/sandbox_home.h"

ProgramSession::ProgramSession(const SandboxHome& home, std::map<std::string, std::string> environment,
                               std::vector<std::string> arguments) {
    int in[2];
    int out[2];
    // Close-on-exec keeps the parent's pipe ends out of the program; if it inherited the write end
    // of its own input, it would never see that input end. The dup2 copies do not carry the flag
    // and survive.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    const std::string program = programPath();
    const std::string homePath = home.path();
    std::vector<std::string> words = {program, "--home", homePath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer into the strings of words, which must not change from here until execv.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        // Runs in the child after the fork, so the test's own environment stays as it was.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent's copy of the output's write end is closed by now; left open, it would keep
    // readOutput() from reaching the end.
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    input_ = in[1];
    outputFd_ = out[0];
    // Started last, since the thread reads outputFd_ as soon as it runs.
    reader_ = std::thread([this] { readOutput(); });
}

ProgramSession::~ProgramSession() {
    if (started() && !status_) finish(5);
    if (reader_.joinable()) reader_.join();
    if (outputFd_ >= 0) ::close(outputFd_);
}

void ProgramSession::readOutput() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        // Taken after the blocking read, so waitFor() and output() are not held up while the
        // program is silent.
        std::lock_guard lock(mutex_);
        if (n <= 0) {
            ended_ = true;
            changed_.notify_all();
            return;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        changed_.notify_all();
    }
}

void ProgramSession::send(const std::string& line) {
    if (input_ < 0) return;
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(input_, text.data() + written, text.size() - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

std::optional<std::size_t> ProgramSession::waitFor(const std::string& text, std::size_t from, double limitSeconds) {
    std::unique_lock lock(mutex_);
    std::optional<std::size_t> found;
    // The condition is tested before the first sleep, so text already printed is found at once.
    // The end of the output also wakes the wait. A three-letter text found at offset 10 gives 13,
    // which can serve as the next `from`.
    changed_.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] {
        const auto at = output_.find(text, from);
        if (at != std::string::npos) found = at + text.size();
        return found.has_value() || ended_;
    });
    return found;
}

std::string ProgramSession::output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

int ProgramSession::finish(double limitSeconds) {
    if (status_) return *status_;
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);  // our own child only
            ::waitpid(pid_, &status, 0);
            status_ = -1;
            if (reader_.joinable()) reader_.join();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program that died from a signal also gives -1, not just one killed here.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // After the join the output is complete, so output() can be checked without another wait.
    if (reader_.joinable()) reader_.join();
    return *status_;
}
