/*
 * Builds the command lines that drive the console program and cuts its printed output into parts.
 * The readers rely on the program echoing each command as "> " and the command on its own line.
 */
#include "tests/support/console_script.h"

std::string firstRunToLoginScreen() {
    return "wait 1\n"
           "scroll v1 320 0\n"
           "scroll v1 320 0\n"
           "tap b1\n"
           "wait 1\n";
}

std::string firstRunLogIn(const std::string& account, const std::string& password) {
    return firstRunToLoginScreen() +
           "type f1 " + account + "\n"
           "type f2 " + password + "\n"
           "tap 登录\n"
           "wait 2\n"
           "back\n";
}

std::string screenAt(const std::string& out, int n) {
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = out.find("> screen\n", at);
        if (at == std::string::npos) return {};
        // Steps over the nine characters of the echo, so the next round finds the following one.
        at += 9;
    }
    const auto end = out.find("\n> ", at);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string after(const std::string& out, const std::string& command) {
    const auto at = out.find("> " + command + "\n");
    return at == std::string::npos ? std::string() : out.substr(at);
}

std::string between(const std::string& out, const std::string& from, const std::string& to) {
    const std::string rest = after(out, from);
    // Starts at 1 to pass the echo of `from` itself, which matters when both commands are the
    // same.
    const auto end = rest.find("> " + to + "\n", 1);
    return end == std::string::npos ? rest : rest.substr(0, end);
}
