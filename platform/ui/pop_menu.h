#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class Button;

// A pop-up menu of items with a title and a picture, shown in a view below
// an anchor rectangle (right-aligned with it, kept inside the view). A tap
// on an item closes the menu and then runs the item's action; a tap beside
// the panel only closes it. One menu per host view. Main thread.
class PopMenu : public View {
public:
    struct Item {
        std::string title;
        ImagePtr image;
        std::function<void(const Item& item)> action;
    };

    static constexpr Float kRowHeight = 44;
    static constexpr Float kWidth = 140;
    static constexpr int kTag = 0x909E;

    // Shows the menu over `host` anchored at `anchor` (host coordinates);
    // the menu that was showing there closes.
    static std::shared_ptr<PopMenu> showMenuInView(View& host, const Rect& anchor, std::vector<Item> items);
    // The menu showing in `host`, if any.
    static std::shared_ptr<PopMenu> menuIn(const View& host);

    PopMenu(const Rect& frame, const Rect& anchor, std::vector<Item> items);

    const std::vector<Item>& items() const { return items_; }
    const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }
    const std::shared_ptr<View>& panel() const { return panel_; }
    void dismiss();

    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    std::vector<Item> items_;
    std::shared_ptr<View> panel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
