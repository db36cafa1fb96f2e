#pragma once

#include <optional>
#include <string>

class SandboxHome;

// The built program beside the test folder of the build (build/…/tests/ and
// build/…/app/Vimbo).
std::string programPath();

// Runs the program on the home with the script on its standard input, as a
// script piped into it would; its output (standard output and error), or
// nullopt (with a test failure) when it could not be started or did not end
// well. A hung program is stopped after `limitSeconds`.
std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script, int limitSeconds = 30);
