#pragma once

#include <memory>

#include "platform/ui/image.h"

namespace ui {
class ImageView;
class View;
class ViewController;
}  // namespace ui

// Told when the user confirmed deleting the shown picture.
class ImageAvatarBrowserDelegate {
public:
    virtual ~ImageAvatarBrowserDelegate() = default;
    // The caller's action: the picture's index within its list.
    virtual void deleteDidClick(int /*index*/) {}
};

// The full-screen viewer of one tapped picture: it grows out of the tapped
// image view over a black backdrop below the navigation bar and puts "删除"
// as the calling screen's right bar button. A tap on the backdrop, or on the
// back button's place (the left third of the bar), closes it; "删除" asks
// "要删除这张照片么" and, confirmed, tells the delegate and closes at once.
// Closing gives the calling screen back the right button it had.
//
// One viewer at a time (process-wide state; a new call closes the open one
// at once). Without a picture (not downloaded yet, failed) it does not open.
// Main thread only.
class ImageAvatarBrowser {
public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kBackdropAlpha = 0.8;
    static constexpr int kImageTag = 1;
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kConfirmTitle = "要删除这张照片么";
    static constexpr const char* kCancelTitle = "取消";

    static void showImage(const std::shared_ptr<ui::ImageView>& avatarImageView, ui::ImagePtr image,
                          const std::shared_ptr<ui::ViewController>& superViewController,
                          std::weak_ptr<ImageAvatarBrowserDelegate> delegate, int action);
    // Closes the open viewer with its animation.
    static void hideImage();
    // The "删除" button: asks for the confirmation.
    static void rightBarButtonItemPressed();

    static bool isShown();
    // The open viewer's backdrop and the big picture in it (none when closed).
    static std::shared_ptr<ui::View> backdrop();
    static std::shared_ptr<ui::ImageView> shownImageView();
    // Closes everything at once without telling anyone (tests).
    static void reset();

    ImageAvatarBrowser() = delete;
};
