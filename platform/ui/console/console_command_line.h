#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One command line, split into words: blanks separate them, "double quotes"
// keep a text with blanks together (a backslash escapes a quote or a
// backslash inside them).
struct ConsoleCommandLine {
    std::string name;
    std::vector<std::string> args;
    // The text after the name (trimmed).
    std::string rest;
    // The text after the first `n` arguments, trimmed, with one pair of
    // surrounding quotes removed: what `type HANDLE TEXT` types.
    std::string restAfter(std::size_t n) const;

    // nullopt for an empty line or a comment (# …); an unbalanced quote is
    // an error given in `error`.
    static std::optional<ConsoleCommandLine> parse(std::string_view line, std::string* error = nullptr);

private:
    std::vector<std::size_t> argEnds_;  // offsets into rest after each argument
};

// The line without its leading and trailing blanks.
std::string trimmedLine(std::string_view line);

}  // namespace ui
