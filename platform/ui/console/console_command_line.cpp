/*
 * Splits one typed line into a name, the raw text after it and unquoted words, noting where in the
 * raw text each word ended. restAfter cuts at those offsets, so blanks inside the remaining text
 * survive, which joining the words again would lose. A blank line or a comment leaves parse's
 * error string as it was, so a caller that tells them from an open quote clears it beforehand.
 */
#include "platform/ui/console/console_command_line.h"

#include <cctype>

namespace ui {

namespace {

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// One pair of surrounding quotes off, with the escapes inside undone.
std::string unquote(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

std::string trimmedLine(std::string_view line) { return trim(line); }

std::string ConsoleCommandLine::restAfter(std::size_t n) const {
    if (n == 0) return unquote(rest);
    if (n > argEnds_.size()) return {};
    return unquote(trim(std::string_view(rest).substr(argEnds_[n - 1])));
}

std::optional<ConsoleCommandLine> ConsoleCommandLine::parse(std::string_view line, std::string* error) {
    const std::string text = trim(line);
    if (text.empty() || text.front() == '#') return std::nullopt;
    ConsoleCommandLine out;
    std::size_t i = 0;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    out.name = text.substr(0, i);
    out.rest = trim(std::string_view(text).substr(i));

    const std::string& rest = out.rest;
    std::size_t p = 0;
    while (p < rest.size()) {
        while (p < rest.size() && std::isspace(static_cast<unsigned char>(rest[p]))) ++p;
        if (p >= rest.size()) break;
        std::string word;
        if (rest[p] == '"') {
            ++p;
            bool closed = false;
            while (p < rest.size()) {
                // A backslash before another character stays in the word, so "C:\dir" keeps its
                // own.
                if (rest[p] == '\\' && p + 1 < rest.size() && (rest[p + 1] == '"' || rest[p + 1] == '\\')) {
                    word += rest[p + 1];
                    p += 2;
                    continue;
                }
                if (rest[p] == '"') {
                    closed = true;
                    ++p;
                    break;
                }
                word += rest[p++];
            }
            if (!closed) {
                if (error) *error = "a quote is not closed";
                return std::nullopt;
            }
        } else {
            while (p < rest.size() && !std::isspace(static_cast<unsigned char>(rest[p]))) word += rest[p++];
        }
        out.args.push_back(std::move(word));
        // p is now just past the word or its closing quote. For the rest "a b" c the ends are 5
        // and 7, and restAfter(1) gives c.
        out.argEnds_.push_back(p);
    }
    if (error) error->clear();
    return out;
}

}  // namespace ui
