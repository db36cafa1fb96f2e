/*
 * Runs the built program to its end on a test home, with the script as standard input, and hands
 * back the output only on a clean exit. Failures are printed to standard error and leave the
 * verdict to the caller.
 */
#include "tests/support/program_runner.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "tests/support/sandbox_home.h"

std::string programPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / ".." / "app" / "Vimbo").lexically_normal().string();
}

std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script,
                                      const std::string& environment, int timeoutSeconds) {
    const std::string scriptPath = home.file("script.txt");
    if (!home.write("script.txt", script)) return std::nullopt;
    // The environment comes before timeout, so the shell sets the variables for timeout, which
    // passes them on to the program.
    const std::string command = environment + " timeout " + std::to_string(timeoutSeconds) + " '" + programPath() +
                                "' --home '" + home.path() + "' < '" + scriptPath + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // This is the raw wait status, not the exit code: an exit with 1 shows as 256. Being stopped
    // by timeout is also non-zero.
    if (status != 0) {
        std::cerr << "program ended with status " << status << "\n" << output;
        return std::nullopt;
    }
    return output;
}
