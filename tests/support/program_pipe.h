#pragma once

#include <optional>
#include <string>

class SandboxHome;

// The built program beside the test folder of the build (build/…/tests/ and
// build/…/app/Vimbo).
std::string programPath();
// The built sandbox program beside it (build/…/sandbox/vimbo-sandbox).
std::string sandboxProgramPath();

// Runs the program on the home with the script on its standard input, as a
// script piped into it would; its output (standard output and error), or
// nullopt (with a test failure) when it could not be started or did not end
// with `exitCode`. `options` follow the home on the command line. A hung
// program is stopped after `limitSeconds`.
struct ProgramRun {
    std::string options;
    int exitCode = 0;
    int limitSeconds = 30;
};
std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script, const ProgramRun& run = {});

// Whether the program's output holds `part`.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
