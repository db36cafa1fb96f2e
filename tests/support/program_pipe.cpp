/*
 * Runs the built program once through the shell, with a script file as its input, and returns what
 * it printed. The program is found relative to the running test binary, so the working directory
 * does not matter.
 */
#include "tests/support/program_pipe.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/sandbox_home.h"

std::string programPath() {
    std::error_code error;
    // A test at build/x/tests/t gives build/x/app/Vimbo once the ".." is folded away.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / ".." / "app" / "Vimbo").lexically_normal().string();
}

std::string sandboxProgramPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / ".." / "sandbox" / "vimbo-sandbox").lexically_normal().string();
}

std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script, const ProgramRun& run) {
    const std::string scriptPath = home.file("script.txt");
    if (!home.write("script.txt", script)) return std::nullopt;
    // The paths stand in single quotes, so they must not contain one; the options are unquoted and
    // may be several words.
    const std::string command = "timeout " + std::to_string(run.limitSeconds) + " '" + programPath() + "' --home '" +
                                home.path() + "' " + run.options + " < '" + scriptPath + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // On a time limit, timeout itself exits with 124, which fails here unless the test expects
    // that code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != run.exitCode) {
        ADD_FAILURE() << "exit status " << status << "\n" << output;
        return std::nullopt;
    }
    return output;
}
