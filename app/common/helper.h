#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"
#include "platform/value/value.h"

namespace ui {
class View;
}

// Shared input checks and digests.
class Helper {
public:
    // Any mainland mobile block, or one of the three carriers' blocks.
    static bool validateMobile(std::string_view mobile);
    // 15 digits, or 17 digits followed by a digit, "X" or "x". The check
    // digit is not computed.
    static bool checkUserIdCard(std::string_view idCard);
    // False for an absent value, the null value and the empty text; values of
    // any other kind count as present.
    static bool validateNotNull(const platform::Value& value);

    // Lower-case hexadecimal digests of the text's UTF-8 bytes.
    static std::string md5(std::string_view text);
    static std::string sha1(std::string_view text);

    // The view's rectangle in the coordinates of its ancestor `rootV`:
    // the frame origins of the view and of each superview below `rootV`
    // added up, less the content offset of every scroll view on the way
    // (`rootV` included); the size is the view's own. (0, 0) when the view
    // is `rootV`. When `rootV` is not an ancestor the climb ends at the top
    // of the tree, so the result is in the tree root's coordinates. A zero
    // rectangle for no view.
    static ui::Rect relativeFrameForScreenWithView(const std::shared_ptr<ui::View>& view,
                                                   const std::shared_ptr<ui::View>& rootV);
    // True when the user allows notifications: from system 8 on when the
    // current notification settings allow any kind, before 8 when remote
    // alerts are enabled.
    static bool notificationStatus();
    // The view when it is the first responder, else the first one found in
    // its subviews, depth first in subview order; empty when none is.
    static std::shared_ptr<ui::View> findFirstResponder(const std::shared_ptr<ui::View>& view);
};
