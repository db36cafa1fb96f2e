#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contacts/choosers/buddy_ticking_chooser.h"
#include "platform/image/bitmap.h"

class MessageModel;
namespace platform::im {
class Attachment;
}

// Forwards one chat message to the ticked buddies, each a one-to-one copy
// without extension, in ticking order, then tells the delegate (with no
// sources) and closes. The copy is built from the message's own data: a
// picture from its attachment (the local file, else the messaging
// service's download), a video only from a file in the account's own
// messaging store. A message that cannot be built sends nothing, shows
// "message.forwardFail" and the chooser stays. Main thread.
class KQ_ForwardContactsViewController : public BuddyTickingChooser {
public:
    // initWithBlockSelectedMessageModel:
    explicit KQ_ForwardContactsViewController(std::shared_ptr<MessageModel> messageModel);
    // initWithBlockSelectedUsernames: (no message: forwarding sends nothing)
    explicit KQ_ForwardContactsViewController(std::vector<std::string> blockSelectedUsernames);
    ~KQ_ForwardContactsViewController() override;

    const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
    // A delegate the chooser keeps alive itself (the opener table's report).
    void setRetainedDelegate(std::shared_ptr<KQ_ChooseViewDelegate> delegate);

    void doneAction() override;

    // What one copy is made of; nothing when the message cannot be
    // forwarded (yet: a picture not downloaded).
    struct Copy {
        std::int64_t type = 0;
        std::string text;
        std::optional<platform::Bitmap> picture;
        std::shared_ptr<platform::im::Attachment> attachment;  // video or voice
        double latitude = 0;
        double longitude = 0;
        std::string address;
    };
    static std::optional<Copy> buildCopy(const MessageModel& model);

private:
    void sendCopies(const Copy& copy);
    void forwardFailed();

    std::shared_ptr<MessageModel> messageModel_;
    std::shared_ptr<KQ_ChooseViewDelegate> retainedDelegate_;
    bool forwarding_ = false;
};
