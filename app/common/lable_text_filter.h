#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {
class Label;
}

// Turns the servers' placeholder tokens for special characters, and the
// line-break tag "<br>", into those characters before any label shows them,
// by replacing the text setter of every label in the process. Nothing is
// replaced until initialize() runs (the application does not call it, so
// labels show server texts as they come). Main thread only.
class LableTextFilter {
public:
    // Installs setTextHooked as every label's text setter; once.
    static void initialize();
    static bool isInstalled();
    // Restores the platform's own setter (tests).
    static void uninstall();

    // Every token replaced by its character, row by row in the table's
    // order, each row working on the result of the one before.
    static std::string filter(std::string text);
    // The installed setter: the filtered text through the label's own setter.
    static void setTextHooked(ui::Label& label, std::string text);

    // (token, replacement), in the order applied; exact, case-sensitive.
    static const std::vector<std::pair<std::string_view, std::string_view>>& tokenTable();
};
