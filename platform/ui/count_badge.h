#pragma once

#include <optional>

#include "platform/ui/color.h"
#include "platform/ui/view.h"

namespace ui {

class Label;

// A count badge that sits on another view, its centre on the host's
// top-right corner: a round patch with the count in white. One badge per
// host; a count of 0 (or less) removes it.
class CountBadge : public View {
public:
    static constexpr int kTag = 0x0BAD6E;
    static constexpr Float kHeight = 18;
    static constexpr Float kFontSize = 12;

    struct Style {
        Color fill = Color::rgb(255, 0, 0);
        bool outline = false;  // a white ring around the patch
    };

    // Puts, updates or removes the badge of `host`.
    static void set(View& host, long long count, Style style);
    static void set(View& host, long long count) { set(host, count, Style{}); }
    // The host's badge count; nothing while it has none.
    static std::optional<long long> countOn(const View& host);

    CountBadge();
    long long count() const { return count_; }
    const std::shared_ptr<Label>& label() const { return label_; }

private:
    void apply(long long count, Style style, const View& host);

    long long count_ = 0;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
