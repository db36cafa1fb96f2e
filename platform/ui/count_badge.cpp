/*
 * Finds a host's badge by searching its subviews for one of this type, so no separate record has
 * to be kept in step. A set call removes, reuses or creates the badge, then hands it to apply,
 * which works out text, size and colours afresh. countOn reads the number back through the same
 * kind of search.
 */
#include "platform/ui/count_badge.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/label.h"

namespace ui {

CountBadge::CountBadge() {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(kFontSize));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    setUserInteractionEnabled(false);
    setTag(kTag);
}

void CountBadge::set(View& host, long long count, Style style) {
    std::shared_ptr<CountBadge> badge;
    for (auto& sub : host.subviews())
        if (auto b = std::dynamic_pointer_cast<CountBadge>(sub)) badge = b;
    if (count <= 0) {
        if (badge) badge->removeFromSuperview();
        return;
    }
    if (!badge) {
        badge = std::make_shared<CountBadge>();
        host.addSubview(badge);
    }
    badge->apply(count, style, host);
}

std::optional<long long> CountBadge::countOn(const View& host) {
    for (auto& sub : host.subviews())
        if (auto b = std::dynamic_pointer_cast<CountBadge>(sub)) return b->count();
    return std::nullopt;
}

void CountBadge::apply(long long count, Style style, const View& host) {
    // The full number is kept: for 250 the label reads "99+" while countOn returns 250.
    count_ = count;
    const std::string text = count > 99 ? "99+" : std::to_string(count);
    label_->setText(text);
    // Seven points per character plus 8, but no narrower than the height: "5" gives 15, raised to
    // 18 and so a circle; "42" gives 22 and "99+" gives 29.
    const Float width = std::max<Float>(kHeight, 8 + 7 * static_cast<Float>(text.size()));
    const Rect bounds = host.bounds();
    setFrame({bounds.size.width - width / 2, -kHeight / 2, width, kHeight});
    label_->setFrame({0, 0, width, kHeight});
    setBackgroundColor(style.fill);
    layer().setCornerRadius(kHeight / 2);
    layer().setBorderWidth(style.outline ? 1.5 : 0);
    layer().setBorderColor(Color::white());
}

}  // namespace ui
