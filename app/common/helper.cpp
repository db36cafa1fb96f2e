/*
 * Stateless helpers for input checks, digests, view geometry and notification state; nothing is
 * kept between calls. The pattern checks and digests hand their text straight to the platform. The
 * two view helpers walk the tree in opposite directions: one climbs superviews adding up offsets,
 * the other descends through subviews until it finds a hit.
 */
#include "app/common/helper.h"

#include <array>

#include "platform/crypto/digest.h"
#include "platform/device/device_info.h"
#include "platform/text/regular_expression.h"
#include "platform/ui/application.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

bool Helper::validateMobile(std::string_view mobile) {
    static constexpr std::array<std::string_view, 4> kPatterns = {
        // any mainland mobile block
        R"(^1(3[0-9]|7[0-9]|4[0-9]|5[0-35-9]|8[0235-9])\d{8}$)",
        // first carrier
        R"(^1(34[0-8]|4[0-9]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)",
        // second carrier
        R"(^1((33|53|8[09])[0-9]|349)\d{7}$)",
        // third carrier
        R"(^1(3[0-2]|5[256]|8[56])\d{8}$)",
    };
    // The first match ends the loop, so the order of the patterns changes the work done, not the
    // answer.
    for (std::string_view pattern : kPatterns) {
        if (platform::matchesRegex(mobile, pattern)) return true;
    }
    return false;
}

bool Helper::checkUserIdCard(std::string_view idCard) {
    return platform::matchesRegex(idCard, "^[0-9]{15}$|([0-9]{17}([0-9]|X|x))$");
}

bool Helper::validateNotNull(const platform::Value& value) {
    // Only text is tested for content: the number 0, false and a text of one space all pass.
    if (value.isAbsent() || value.isNull()) return false;
    if (value.isString()) return !value.text().empty();
    return true;
}

std::string Helper::md5(std::string_view text) { return platform::md5Hex(text); }

std::string Helper::sha1(std::string_view text) { return platform::sha1Hex(text); }

ui::Rect Helper::relativeFrameForScreenWithView(const std::shared_ptr<ui::View>& view,
                                                const std::shared_ptr<ui::View>& rootV) {
    if (!view) return ui::Rect::zero();
    const ui::Size size = view->frame().size;
    if (view == rootV) return ui::Rect{0, 0, size.width, size.height};

    // Example: a view at (10, 20) in a scroll view at (0, 100) scrolled by (0, 30), itself inside
    // a plain `rootV`: (10, 20), then (10, -10), then (10, 90).
    ui::Point origin;
    for (std::shared_ptr<ui::View> current = view; current;) {
        const ui::Point own = current->frame().origin;
        origin.x += own.x;
        origin.y += own.y;
        std::shared_ptr<ui::View> superview = current->superview();
        if (!superview) break;
        if (const auto* scroll = dynamic_cast<const ui::ScrollView*>(superview.get())) {
            origin.x -= scroll->contentOffset().x;
            origin.y -= scroll->contentOffset().y;
        }
        // Tested after the scroll offset is taken off but before the next round would add
        // `rootV`'s own origin, which is not part of its inner coordinates.
        if (superview == rootV) break;
        current = std::move(superview);
    }
    return ui::Rect{origin.x, origin.y, size.width, size.height};
}

bool Helper::notificationStatus() {
    const auto& app = ui::Application::shared();
    // Systems before 8 know only the remote-notification types.
    if (platform::DeviceInfo::versionNumber(platform::DeviceInfo::current().systemVersion()) < 8.0)
        return (app.enabledRemoteNotificationTypes() & ui::kUserNotificationTypeAlert) != 0;
    return app.currentUserNotificationSettings() != ui::kUserNotificationTypeNone;
}

std::shared_ptr<ui::View> Helper::findFirstResponder(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    if (view->isFirstResponder()) return view;
    for (const auto& subview : view->subviews()) {
        if (auto found = findFirstResponder(subview)) return found;
    }
    return nullptr;
}
