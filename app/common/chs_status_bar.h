#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace ui

// A small window over the status bar: a black strip at the right-hand end of
// the top 20 points that can show one line of white notice text, with an
// activity indicator and a "prompt.png" icon. One per process
// (sharedInstance), which also carries the connection flag the login forms
// read: "no" (kNoConnection) means no network; anything else, unset
// included, counts as connected. Main thread only.
class CHSStatusBar : public ui::Window {
public:
    static constexpr int kMessageViewTag = 1111;
    static constexpr int kIconTag = 11112;
    static constexpr ui::Float kWidth = 320;
    static constexpr ui::Float kHeight = 20;
    static constexpr double kTransitionDuration = 0.5;
    static constexpr const char* kTransitionKey = "animationID";
    static constexpr const char* kNoConnection = "no";
    // How many two-unit characters setMessage keeps of a notice.
    static constexpr int kMessageLength = 13;

    // Whatever frame is given, the window is (0, 0, 320, 20), one level
    // above the status bar, hidden until shown, its strip hidden.
    explicit CHSStatusBar(const ui::Rect& frame = ui::Rect::zero());
    ~CHSStatusBar() override;

    // The process's instance, created (and made visible, strip hidden) on
    // first use. Thread-safe creation.
    static std::shared_ptr<CHSStatusBar> sharedInstance();

    const std::optional<std::string>& isConnect() const { return isConnect_; }
    void setIsConnect(std::optional<std::string> flag) { isConnect_ = std::move(flag); }
    const std::optional<std::string>& curId() const { return curId_; }
    void setCurId(std::optional<std::string> id) { curId_ = std::move(id); }
    const std::vector<std::string>& messages() const { return messages_; }
    void setMessages(std::vector<std::string> messages) { messages_ = std::move(messages); }
    const std::string& network() const { return network_; }
    void setNetwork(std::string network) { network_ = std::move(network); }
    const std::optional<std::string>& isOnline() const { return isOnline_; }
    void setIsOnline(std::optional<std::string> online) { isOnline_ = std::move(online); }

    // The views.
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::View>& messageView() const { return messageView_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<ui::Label>& lblStatus() const { return lblStatus_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

    // Slides the strip in (when canShow and the label has text) / out.
    void show();
    void hide();
    // Slides the notice text in anew.
    void transitionLabel();
    // The last queued notice; none (hiding the strip when there is no
    // network text either) when the queue is empty.
    std::optional<std::string> getLastMessage();
    // setMessage with getLastMessage.
    void showLastMsg();

    // Whether the strip may appear: the window is shown and the status bar
    // is not hidden.
    virtual bool canShow() const;
    // A notice (cut with subString to kMessageLength) becomes the label's
    // text and the strip slides in; none clears the label.
    virtual void setMessage(std::optional<std::string> message);
    // A tap on the strip slides it out.
    virtual void contentViewClicked();

    // The text cut to a display width of 2 × length units, a character
    // strictly between U+4E00 and U+9FFF counting 2 and any other UTF-16
    // unit 1: as soon as the running width reaches 2 × length or
    // 2 × length − 1, the characters before the current one (never half a
    // surrogate pair); the whole text when it never does. None, empty, or
    // length below 1 give the empty text.
    static std::string subString(const std::optional<std::string>& text, int length);

    // Slide transitions added so far (for tests and the console).
    int transitionCount() const { return transitions_; }

private:
    void addTransition(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::View> messageView_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> lblStatus_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::vector<std::string> messages_;
    std::optional<std::string> isConnect_;
    std::optional<std::string> curId_;
    std::string network_;
    std::optional<std::string> isOnline_;
    int transitions_ = 0;
};
