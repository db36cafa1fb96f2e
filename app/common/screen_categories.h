#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/geometry.h"

namespace ui {
class ProgressHUD;
class SearchBar;
class View;
class ViewController;
}  // namespace ui

// Small operations any screen (or search bar) can use without deriving from
// a common class. Each category is a class of static members taking the
// receiver as first argument:
//
//   UIViewController(DismissKeyboard)  DismissKeyboardCategory
//       setupForDismissKeyboard              setupForDismissKeyboard(vc)
//       tapAnywhereToDismissKeyboard:        tapAnywhereToDismissKeyboard(vc)
//   UIViewController(HUD)              HUDCategory
//       showHint:                            showHint(vc, text)
//       showHint:yOffset:                    showHint(vc, text, yOffset)
//       showHudInView:hint:                  showHudInView(vc, view, hint)
//       hideHud                              hideHud(vc)
//       HUD                                  HUD(vc)
//   ProgressView(Add)                  ProgressViewAdd
//       show:icon:view:                      show(text, icon, view)
//       showError:toView: / showSuccess:…    showError(text, view) / showSuccess(text, view)
//       showMessag:toView:                   showMessag(text, view)
//   UISearchBar(cancelFocus)           SearchBarCancelFocus
//       reGetCancelBtnFocus                  reGetCancelBtnFocus(searchBar)
//   UIDevice(Resolutions)              DeviceResolutions
//       currentResolution, isRunningOniPhone5, isRunningOniPhone,
//       isSystemVersioniOS8, isAllowedNotification (same names)
//
// Main thread only.

// A tap anywhere on the screen ends editing, while the keyboard shows.
class DismissKeyboardCategory {
public:
    // Call once, in the screen's view set-up: a tap recogniser is added to
    // the screen's view when the keyboard is about to show and removed when
    // it is about to hide. The observers hold the screen weakly and outlive
    // it (doing nothing then).
    static void setupForDismissKeyboard(const std::shared_ptr<ui::ViewController>& vc);
    // Ends editing in the screen's view.
    static void tapAnywhereToDismissKeyboard(ui::ViewController& vc);
};

// Transient hints and a per-screen activity hint.
class HUDCategory {
public:
    static constexpr double kHintDuration = 2;
    static constexpr ui::Float kHintMargin = 10;
    // The hint's vertical offset from the centre: on a 568-point-tall screen,
    // and on any other.
    static constexpr ui::Float kHintOffsetTall = 200;
    static constexpr ui::Float kHintOffsetOther = 150;

    // A text-only hint on the application delegate's window (the frontmost
    // normal window when the delegate has none) that lets touches through,
    // removes itself when hidden and hides after 2 seconds. The hint shown,
    // or empty when there is no window to show it on. `vc` is not used.
    static std::shared_ptr<ui::ProgressHUD> showHint(const ui::ViewController& vc, const std::string& text);
    // As showHint, with `yOffset` added to the vertical offset.
    static std::shared_ptr<ui::ProgressHUD> showHint(const ui::ViewController& vc, const std::string& text,
                                                     ui::Float yOffset);
    // A new activity hint labelled `hint`, added to `view` and shown; it
    // becomes the screen's HUD (held by the screen until replaced).
    static std::shared_ptr<ui::ProgressHUD> showHudInView(const ui::ViewController& vc,
                                                          const std::shared_ptr<ui::View>& view,
                                                          const std::string& hint);
    // Hides the screen's HUD, animated; nothing when there is none.
    static void hideHud(const ui::ViewController& vc);
    // The screen's HUD: the last one showHudInView gave it.
    static std::shared_ptr<ui::ProgressHUD> HUD(const ui::ViewController& vc);
};

// Icon and message forms of the progress HUD.
class ProgressViewAdd {
public:
    static constexpr double kIconDuration = 0.7;
    // Where the icons live among the resources.
    static constexpr const char* kIconBundle = "ProgressHUD.bundle/";

    // On `view` (the key window when empty): the text with the icon image
    // `icon` from the HUD's resource bundle; goes after 0.7 seconds. The HUD,
    // or empty when there is nowhere to show it.
    static std::shared_ptr<ui::ProgressHUD> show(const std::string& text, const std::string& icon,
                                                 const std::shared_ptr<ui::View>& view = nullptr);
    static std::shared_ptr<ui::ProgressHUD> showError(const std::string& text,
                                                      const std::shared_ptr<ui::View>& view = nullptr);
    static std::shared_ptr<ui::ProgressHUD> showSuccess(const std::string& text,
                                                        const std::shared_ptr<ui::View>& view = nullptr);
    // An activity HUD with the text, dimming the background, until the
    // caller hides it.
    static std::shared_ptr<ui::ProgressHUD> showMessag(const std::string& text,
                                                       const std::shared_ptr<ui::View>& view = nullptr);
};

// Keeps a search bar's cancel button usable.
class SearchBarCancelFocus {
public:
    // Enables every button among the bar's subviews and their subviews.
    static void reGetCancelBtnFocus(ui::SearchBar& searchBar);
};

// The device's screen class, notification permission and system version.
class DeviceResolutions {
public:
    // Screen classes.
    enum Resolution : int {
        kPhoneSmall = 1,    // at most 480 pixels tall, or no scale
        kPhoneRetina = 2,   // 481 to 960 pixels tall
        kPhoneTall = 3,     // more than 960 pixels tall
        kPadStandard = 4,   // tablet without a scale
        kPadRetina = 5,     // tablet with a scale
    };

    // The main screen and the device's idiom.
    static int currentResolution();
    // The decision itself: `scale` empty for a screen that has none.
    static int resolutionFor(bool isPhone, std::optional<ui::Float> scale, ui::Float heightPoints);
    static bool isRunningOniPhone5();
    static bool isRunningOniPhone();
    // The system version, read as a decimal number, is 8.0 or higher.
    static bool isSystemVersioniOS8();
    // System version 8 and later: the user-notification settings allow a badge, sound
    // or alert; before: some remote-notification kind is enabled.
    static bool isAllowedNotification();
};
