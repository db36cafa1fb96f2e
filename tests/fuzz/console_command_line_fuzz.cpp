// A console line: any bytes parse without failing, and the words read back
// the same from a line that quotes each of them again.
#include "platform/ui/console/console_command_line.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto line = ui::ConsoleCommandLine::parse(fuzz::text(data, size), &error);
    if (!line) return 0;
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(!line->name.empty() && line->name.front() != '#');
    for (std::size_t n = 0; n <= line->args.size() + 1; ++n) (void)line->restAfter(n);

    std::string again = line->name;
    for (const auto& word : line->args) again += " " + quoted(word);
    auto reread = ui::ConsoleCommandLine::parse(again);
    FUZZ_CHECK(reread && reread->name == line->name && reread->args == line->args);
    return 0;
}
