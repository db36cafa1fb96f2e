#include "platform/ui/font.h"

#include <array>
#include <cmath>

#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

constexpr std::string_view kSystemName = "System";

// Sizes that are not positive and finite fall back to the default size, so a
// bad size from a layout table never reaches the text engine.
Float saneSize(Float size) { return size > 0 && std::isfinite(size) ? size : Font::kDefaultSize; }

std::string systemName(FontWeight weight) {
    switch (weight) {
        case FontWeight::Light: return "System-Light";
        case FontWeight::Medium: return "System-Medium";
        case FontWeight::Bold: return "System-Bold";
        case FontWeight::Regular: break;
    }
    return std::string(kSystemName);
}

bool containsWord(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

FontWeight weightFromName(std::string_view name) {
    // Only the style part after the family counts ("Helvetica-Bold",
    // "HelveticaNeue-Light"); names without one may carry it glued on
    // ("ArialBold"), so fall back to the whole name.
    const auto dash = name.find('-');
    const std::string_view style = dash == std::string_view::npos ? name : name.substr(dash + 1);
    for (std::string_view w : {"Bold", "Heavy", "Black", "Semibold", "SemiBold"})
        if (containsWord(style, w)) return FontWeight::Bold;
    for (std::string_view w : {"Light", "Thin", "UltraLight"})
        if (containsWord(style, w)) return FontWeight::Light;
    if (containsWord(style, "Medium")) return FontWeight::Medium;
    return FontWeight::Regular;
}

}  // namespace

Font::Font() : Font(std::string(kSystemName), kDefaultSize, FontWeight::Regular) {}

Font::Font(std::string name, Float size, FontWeight weight) : name_(std::move(name)), size_(saneSize(size)), weight_(weight) {}

Font Font::systemFont(Float size) { return systemFont(size, FontWeight::Regular); }
Font Font::boldSystemFont(Float size) { return systemFont(size, FontWeight::Bold); }
Font Font::lightSystemFont(Float size) { return systemFont(size, FontWeight::Light); }
Font Font::systemFont(Float size, FontWeight weight) { return Font(systemName(weight), size, weight); }

Font Font::named(std::string_view name, Float size) {
    if (name.empty()) return systemFont(size);
    return Font(std::string(name), size, weightFromName(name));
}

std::string Font::familyName() const {
    const auto dash = name_.find('-');
    return dash == std::string::npos ? name_ : name_.substr(0, dash);
}

bool Font::isSystemFont() const { return familyName() == kSystemName; }

Font Font::withSize(Float size) const { return Font(name_, size, weight_); }

Float Font::ascender() const { return TextMeasurer::shared().metrics(*this).ascender; }
Float Font::descender() const { return TextMeasurer::shared().metrics(*this).descender; }
Float Font::lineHeight() const { return TextMeasurer::shared().metrics(*this).lineHeight; }

}  // namespace ui
