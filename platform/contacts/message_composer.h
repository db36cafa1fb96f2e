#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class MessageComposer;

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposerDelegate {
public:
    virtual ~MessageComposerDelegate() = default;
    virtual void messageComposerDidFinish(MessageComposer& composer, MessageComposeResult result) = 0;
};

// A text message the user "sent" from a composer.
struct SentTextMessage {
    std::vector<std::string> recipients;
    std::string body;
};

// The text-message compose sheet as a service: present() records the request
// (when the device can send texts); a test or the device console ends it with
// finish(), which calls the delegate at once on the calling thread (the main
// loop's). Whoever presented it dismisses it. Main loop only.
class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
public:
    // Whether the device can send text messages (default yes); tests and the
    // console change it.
    static bool canSendText();
    static void setCanSendText(bool can);
    static std::shared_ptr<MessageComposer> create();
    static std::shared_ptr<MessageComposer> presented();
    // Every message finished as sent, in order.
    static std::vector<SentTextMessage> sentMessages();
    // Back to a fresh process: can send, nothing sent or presented.
    static void reset();

    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& body() const { return body_; }
    void setDelegate(std::weak_ptr<MessageComposerDelegate> delegate) { delegate_ = std::move(delegate); }

    // False (nothing shown) when the device cannot send texts.
    bool present();
    void dismiss() { presented_ = false; }
    bool isPresented() const { return presented_; }

    // The user's answer. False when the sheet is not on screen or already
    // finished.
    bool finish(MessageComposeResult result);
    bool isFinished() const { return finished_; }

private:
    MessageComposer() = default;

    std::vector<std::string> recipients_;
    std::string body_;
    std::weak_ptr<MessageComposerDelegate> delegate_;
    bool presented_ = false;
    bool finished_ = false;
};

}  // namespace platform
