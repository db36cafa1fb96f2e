#pragma once

#include <optional>
#include <string>

class SandboxHome;

// Runs the built program (build/…/app/Vimbo beside the test folder) on a
// home with a console script piped into it; its output (standard output and
// error), or nullopt when it could not start, hung past `timeoutSeconds` or
// ended badly. `environment` is prefixed to the command ("NAME='value' …").
std::string programPath();
std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script,
                                      const std::string& environment = {}, int timeoutSeconds = 60);
