#pragma once

#include <string>
#include <string_view>

#include "platform/ui/geometry.h"

namespace ui {

enum class FontWeight { Light, Regular, Medium, Bold };

// A font: a name, a size in points and a weight. Every name, the system
// font's included, is drawn with the one pinned CJK face (WenQuanYi Micro
// Hei) so that text measures the same on every machine; only the size and
// the weight tell fonts apart when drawn. Bold is drawn emboldened; Light
// and Medium draw as Regular. The name is kept for fontName() and equality.
class Font {
public:
    static constexpr Float kDefaultSize = 17;

    // The system font at 17 points.
    Font();

    static Font systemFont(Float size);
    static Font boldSystemFont(Float size);
    static Font lightSystemFont(Float size);
    static Font systemFont(Float size, FontWeight weight);
    // A font by its name ("Helvetica", "Helvetica-Bold", "HelveticaNeue-Light",
    // "STHeitiSC-Light", "Arial-BoldMT"…). The weight comes from the name:
    // "Bold", "Heavy", "Black" or "Semibold" → Bold; "Light", "Thin" or
    // "UltraLight" → Light; "Medium" → Medium; otherwise Regular. An empty
    // name is the system font.
    static Font named(std::string_view name, Float size);

    // The name given (system fonts: "System", "System-Bold", "System-Light",
    // "System-Medium").
    const std::string& fontName() const { return name_; }
    // The name up to its first "-" ("Helvetica" for "Helvetica-Bold").
    std::string familyName() const;
    Float pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isBold() const { return weight_ == FontWeight::Bold; }
    bool isSystemFont() const;

    Font withSize(Float size) const;

    // Metrics in points, measured from the pinned face at this size:
    // ascender above the baseline (positive), descender below it (negative,
    // as the platform gives it), lineHeight = ascender − descender.
    Float ascender() const;
    Float descender() const;
    Float lineHeight() const;

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, Float size, FontWeight weight);
    std::string name_;
    Float size_ = kDefaultSize;
    FontWeight weight_ = FontWeight::Regular;
};

}  // namespace ui
