/*
 * Keeps the state behind viewing chat pictures full screen and playing voice messages. For
 * pictures it acts as the data source of a photo browser that it creates on demand and reuses. For
 * voice it tracks the current model and its isPlaying flag, so that starting one message unmarks
 * the one before. State is changed without locks, so calls must not overlap.
 */
#include "app/chat/model/message_read_manager.h"

#include "app/chat/model/message_model.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {
constexpr std::int64_t kVoice = 5;
}

std::shared_ptr<MessageReadManager> MessageReadManager::defaultManager() {
    static const std::shared_ptr<MessageReadManager> manager = std::make_shared<MessageReadManager>();
    return manager;
}

std::shared_ptr<ui::PhotoBrowser> MessageReadManager::photoBrowser() {
    // The browser gets only a weak reference back, as a strong one would form a cycle with
    // photoBrowser_. shared_from_this() needs the manager to be owned by a shared_ptr, as the one
    // from defaultManager() is.
    if (!photoBrowser_)
        photoBrowser_ = std::make_shared<ui::PhotoBrowser>(std::weak_ptr<ui::PhotoBrowserDataSource>(shared_from_this()));
    return photoBrowser_;
}

std::shared_ptr<ui::NavigationController> MessageReadManager::photoNavigationController() {
    if (!photoNavigationController_) {
        photoNavigationController_ = std::make_shared<ui::NavigationController>(photoBrowser());
        photoNavigationController_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    }
    // Needed for a reused browser too, since photos_ may have changed since the last showing.
    photoBrowser()->reloadData();
    return photoNavigationController_;
}

void MessageReadManager::showBrowserWithImages(const std::vector<ui::ImagePtr>& images) {
    // An empty list keeps the earlier photos and shows them again. Null entries are dropped, so
    // later indexes may shift.
    if (!images.empty()) {
        photos_.clear();
        for (const auto& image : images)
            if (image) photos_.push_back(image);
    }
    auto window = keyWindow_.lock();
    if (!window) {
        window = ui::Application::shared().keyWindow();
        keyWindow_ = window;
    }
    if (!window || !window->rootViewController()) return;
    auto navigation = photoNavigationController();
    photoBrowser()->setCurrentPhotoIndex(0);
    window->rootViewController()->presentViewController(navigation, true);
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                                  const UpdateView& updateViewCompletion) {
    if (!model || model->type != kVoice) return false;
    // Saved before the overwrite because the callback and the unmarking below need it.
    auto previous = audioMessageModel_;
    audioMessageModel_ = model;
    if (model->isPlaying) {
        // A second tap on the playing message stops it.
        model->isPlaying = false;
        audioMessageModel_.reset();
        platform::im::Client::shared()->device().stopPlayingAudio();
        if (updateViewCompletion) updateViewCompletion(previous, nullptr);
        return false;
    }
    model->isPlaying = true;
    // Without the second test, restarting the same model would clear the flag just set.
    if (previous && previous != model) previous->isPlaying = false;
    if (!model->isPlayed) {
        model->isPlayed = true;
        if (auto message = model->message; message && message->ext().isObject()) {
            platform::Value ext = message->ext();
            if (!ext["isPlayed"].boolValue()) {
                ext.set("isPlayed", true);
                message->setExt(ext);
                platform::im::Client::shared()->chat().updateMessageExt(message);
            }
        }
    }
    if (updateViewCompletion) updateViewCompletion(previous, model);
    // True tells the caller that the model is now marked as playing; no audio is started here.
    return true;
}

// Clears only the bookkeeping and leaves the audio device alone. The result is the model that was
// marked as playing, or null, so the caller can tell whether a view needs refreshing.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    std::shared_ptr<MessageModel> stopped;
    if (audioMessageModel_ && audioMessageModel_->type == kVoice) {
        if (audioMessageModel_->isPlaying) stopped = audioMessageModel_;
        audioMessageModel_->isPlaying = false;
        audioMessageModel_.reset();
    }
    return stopped;
}

int MessageReadManager::numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) { return static_cast<int>(photos_.size()); }

ui::ImagePtr MessageReadManager::photoBrowserPhotoAtIndex(ui::PhotoBrowser&, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= photos_.size()) return nullptr;
    return photos_[static_cast<std::size_t>(index)];
}
