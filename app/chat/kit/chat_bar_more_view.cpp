/*
 * Lays out one centred row of buttons and turns each tap into a call on the panel's delegate. The
 * button positions are computed once from the frame given to the constructor.
 */
#include "app/chat/kit/chat_bar_more_view.h"

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"

namespace {

// Pairs a title with the delegate method its button calls, so adding a button takes just one more
// entry.
struct MoreItem {
    const char* title;
    void (ChatBarMoreViewDelegate::*action)();
};

constexpr ui::Float kItemSide = 56;

}  // namespace

ChatBarMoreView::ChatBarMoreView(const ui::Rect& frame, Type type) : ui::View(frame), type_(type) {
    std::vector<MoreItem> items = {
        {"相册", &ChatBarMoreViewDelegate::moreViewPhotoAction},
        {"拍照", &ChatBarMoreViewDelegate::moreViewTakePicAction},
        {"位置", &ChatBarMoreViewDelegate::moreViewLocationAction},
        {"视频", &ChatBarMoreViewDelegate::moreViewVideoAction},
    };
    if (type == Type::Single) {
        items.push_back({"语音通话", &ChatBarMoreViewDelegate::moreViewAudioCallAction});
        items.push_back({"视频通话", &ChatBarMoreViewDelegate::moreViewVideoCallAction});
    }
    // One row of square buttons; six of 44 points fit a 320-point panel.
    const ui::Float side = items.size() > 5 ? 44 : kItemSide;
    // The spare width is split evenly between the buttons and at both ends. At 320 points, four
    // buttons of 56 leave (320 - 224) / 5 = 19.2 each, and six of 44 leave (320 - 264) / 7 = 8;
    // six of 56 would need 336 and overlap.
    const ui::Float gap = (frame.size.width - side * static_cast<ui::Float>(items.size())) /
                          static_cast<ui::Float>(items.size() + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ui::Float x = gap + static_cast<ui::Float>(i) * (side + gap);
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                   ui::Rect(x, (frame.size.height - side) / 2, side, side));
        button->setTitle(std::string(items[i].title), ui::ControlState::Normal);
        button->setTitleColor(ui::Color::rgb(90, 90, 90), ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(items.size() > 5 ? 10 : 13));
        button->setBackgroundColor(ui::Color::white());
        button->layer().setCornerRadius(6);
        // Copied out because the list is gone once the constructor returns, while the handler
        // lives on.
        auto action = items[i].action;
        button->addAction(
            [action](ui::Control& sender) {
                auto panel = std::dynamic_pointer_cast<ChatBarMoreView>(sender.superview());
                if (!panel) return;
                // The delegate is looked up at the tap, so it may be set after construction; when
                // none is set or it has expired, the tap does nothing.
                if (auto d = panel->delegate()) ((*d).*action)();
            },
            ui::ControlEvents::TouchUpInside);
        addSubview(button);
    }
}
