#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/transient_overlay.h"

namespace ui {

class Label;
class MessageBanner;

// What a banner tells the one who showed it. All optional.
class MessageBannerDelegate {
public:
    virtual ~MessageBannerDelegate() = default;
    virtual void messageBannerDidShow(MessageBanner& /*banner*/) {}
    // Before the banner closes because of the tap.
    virtual void messageBannerWasTapped(MessageBanner& /*banner*/) {}
    // Whatever closed it: its time, a tap, hide().
    virtual void messageBannerDidHide(MessageBanner& /*banner*/) {}
};

// A notice across the top of a view (below the status bar when the view is
// a window): an optional bold title over the message, white on a dark
// translucent strip. It closes by itself after its duration (on the main
// loop's clock; a duration that is not positive keeps it until it is tapped
// or hidden), and a tap on it closes it. Several may show at once, each
// keeping itself alive until it closes. Main thread only.
class MessageBanner : public TransientOverlay<MessageBanner> {
public:
    static constexpr double kDefaultDuration = 3;
    static constexpr Float kMargin = 8;
    static constexpr Float kPadding = 10;

    // Shows the banner over `view` (the frontmost window when empty; with no
    // window the banner is only listed). The delegate is held weakly.
    static std::shared_ptr<MessageBanner> show(std::optional<std::string> title, std::string message,
                                               const std::shared_ptr<View>& view = nullptr,
                                               double duration = kDefaultDuration,
                                               std::weak_ptr<MessageBannerDelegate> delegate = {});

    MessageBanner(std::optional<std::string> title, std::string message);

    const std::optional<std::string>& title() const { return title_; }
    const std::string& message() const { return message_; }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

    // The banners on screen, oldest first, and their messages.
    static std::vector<std::shared_ptr<MessageBanner>> visibleBanners() { return visible(); }
    static std::vector<std::string> visibleMessages();

    void layoutSubviews() override;

private:
    void placeIn(const View& parent) override;
    void didHide() override;
    void tapped();

    std::optional<std::string> title_;
    std::string message_;
    std::weak_ptr<MessageBannerDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
};

// The one list of the banners shown, defined beside the class.
template <>
std::vector<std::shared_ptr<MessageBanner>>& TransientOverlay<MessageBanner>::shownList();

}  // namespace ui
