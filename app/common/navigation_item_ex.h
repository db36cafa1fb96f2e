#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/image.h"

namespace ui {
class Button;
class Label;
class NavigationItem;
class ViewController;
}  // namespace ui

// The bar buttons every screen puts on its navigation bar, and the
// application's title setter for navigation items.
//
// Every button operation takes the screen whose navigation item receives the
// button, the target and the callback: the button is a custom button that
// glows when touched, sends the callback on touch-up inside while the target
// lives, and is the custom view of a new bar button item that becomes the
// screen's single left or right item (replacing what was there). Heights are
// 40 points; "image width" is the given image's width in points (0 without
// an image). Selector-style names map to overloads:
//   setBackButtonOn:target:callbackSelector:     setBackButtonOn(screen, target, callback)
//   setBackButtonOn:…:title:                     setBackButtonOn(screen, target, callback, title)
//   setRightButtonOn:…:image:                    setRightButtonOn(screen, target, callback, image)
//   setRightButtonOn:…:title:                    setRightButtonOn(screen, target, callback, title)
//   setRightButtonOn:…:image:highImage:          setRightButtonOn(screen, target, callback, image, highImage)
//   setRightButtonOn:…:image:title:              setRightButtonOn(screen, target, callback, image, title)
//   setRightButtonOn:…:image:highImage:Title:    setRightButtonOn(…, image, highImage, title)
// the others keep their first keyword (setBackButtonsOn, setLeftButtonOn…).
// Main thread only.
class UINavigationItemEx {
public:
    // Tags of the bar button items, by role.
    static constexpr int kBackTag = 9527;       // back and menu-style home back
    static constexpr int kLeftImageTag = 9528;  // left image button
    static constexpr int kRightTag = 9529;      // every right button, and the titled back button

    static constexpr ui::Float kButtonHeight = 40;
    static constexpr ui::Float kImagePadding = 10;
    static constexpr ui::Float kTitledBackWidth = 60;
    static constexpr ui::Float kTitledRightWidth = 80;
    static constexpr ui::Float kTitleFontSize = 20;
    static constexpr ui::Color kTitleColor = ui::Color::rgb(50, 50, 50);

    // The target the callback belongs to: the callback runs only while it
    // lives (any shared object; usually the screen itself). Empty: the
    // callback always runs.
    using Target = std::shared_ptr<const void>;
    using Callback = std::function<void()>;

    // Left, tag 9527: image "back" (normal and highlighted), image width + 10.
    static void setBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback);
    // Left, tag 9527: "menu.png", highlighted "menu_clicked.png".
    static void setHomeBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback);
    // Left, two items: the back button as setBackButtonOn, then an untagged
    // 60-point "关闭" button (white, system 16, right-aligned) sending `close`.
    static void setBackButtonsOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 Callback close);
    // Left, tag 9529: a 60-point button titled `title` (white, system 16,
    // right-aligned).
    static void setBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                const std::string& title);
    // Removes the screen's left items.
    static void setBackButtonNil(ui::ViewController& screen);
    // Left, tag 9528: image / high image, image width + 10.
    static void setLeftButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                ui::ImagePtr image, ui::ImagePtr highImage);

    // Right, tag 9529: the image, image width + 10, content right-aligned.
    static void setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 ui::ImagePtr image);
    // Right, tag 9529: 80 points whatever the title, white system 16,
    // content and title right-aligned.
    static void setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 const std::string& title);
    // As the titled right button, with system 14.
    static void setSafeSchoolBusRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                              const std::string& title);
    // Right, tag 9529: image / high image, image width + 10, right-aligned.
    static void setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 ui::ImagePtr image, ui::ImagePtr highImage);
    // Right, tag 9529: the title (white, system 14) with the image to its
    // right; width = title width + image width + 20.
    static void setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 ui::ImagePtr image, const std::string& title);
    // Right, tag 9529: image width + 10; the title (white, system 14, left-
    // aligned) over the image and high image as background images.
    static void setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                 ui::ImagePtr image, ui::ImagePtr highImage, const std::string& title);

    // --- The title setter of every navigation item ---
    // Installs titleSetter as the process-wide title setter of navigation
    // items (application start-up does this once); uninstall restores the
    // platform's own (tests).
    static void installTitleSetter();
    static void uninstallTitleSetter();
    static bool isTitleSetterInstalled();
    // The replacement: a label exactly the size of the text in bold system 20,
    // clear background, centred, RGB(50,50,50), as the item's title view; the
    // item's plain title stays as it was.
    static void titleSetter(ui::NavigationItem& item, std::optional<std::string> title);
};
