#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/photo_browser.h"

class MessageModel;
namespace ui {
class NavigationController;
class Window;
}  // namespace ui

// The chats' one media helper: shows image messages full screen in the
// photo browser, and keeps which voice message plays, so only one plays at
// a time and a voice message counts as played once started. The audio
// itself is the messaging client's; this only keeps the state. One per
// process; main thread only.
class MessageReadManager : public ui::PhotoBrowserDataSource,
                           public std::enable_shared_from_this<MessageReadManager> {
public:
    // (previous model, current model); either may be empty.
    using UpdateView = std::function<void(const std::shared_ptr<MessageModel>& previous,
                                          const std::shared_ptr<MessageModel>& current)>;

    static std::shared_ptr<MessageReadManager> defaultManager();

    // Replaces the photos when `images` has any, then presents the browser
    // (in its navigation controller, cross-dissolving) from the key window's
    // root screen; with none it shows the photos of the previous call.
    void showBrowserWithImages(const std::vector<ui::ImagePtr>& images);
    // True when the caller is to start playing `model`: a voice model that
    // was not playing. A second tap on the playing model stops it (the
    // client's playback is stopped here) and answers false. The first play
    // writes "isPlayed" true into the message's extension, kept in the
    // client's store, with the other entries kept.
    bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateView& updateViewCompletion);
    // The model that was playing, now stopped; none when none played. The
    // caller stops the client's playback first.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

    const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }
    const std::vector<ui::ImagePtr>& photos() const { return photos_; }
    std::shared_ptr<ui::PhotoBrowser> photoBrowser();
    // Every read makes the browser reload its photos.
    std::shared_ptr<ui::NavigationController> photoNavigationController();

    int numberOfPhotosInPhotoBrowser(ui::PhotoBrowser& browser) override;
    ui::ImagePtr photoBrowserPhotoAtIndex(ui::PhotoBrowser& browser, int index) override;

    MessageReadManager() = default;

private:
    std::shared_ptr<ui::PhotoBrowser> photoBrowser_;
    std::shared_ptr<ui::NavigationController> photoNavigationController_;
    std::weak_ptr<ui::Window> keyWindow_;
    std::vector<ui::ImagePtr> photos_;
    std::shared_ptr<MessageModel> audioMessageModel_;
};
