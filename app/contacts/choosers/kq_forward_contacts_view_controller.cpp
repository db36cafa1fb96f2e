/*
 * Turns one message into a Copy, a set of ready-to-send values, and sends it to each selected
 * buddy. doneAction() starts the work: buildCopy() succeeds at once when the content is on the
 * device, and sendCopies() follows directly. A picture that is missing locally is first
 * downloaded, with forwarding_ blocking further taps, and then buildCopy() is tried once more. Any
 * other failure ends in forwardFailed(), which leaves the screen open.
 */
#include "app/contacts/choosers/kq_forward_contacts_view_controller.h"

#include <filesystem>

#include "app/chat/model/chat_send_helper.h"
#include "app/chat/model/message_model.h"
#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/image/image_codec.h"
#include "platform/log/log.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"

namespace im = platform::im;
namespace fs = std::filesystem;

namespace {

// Prefers the first attachment among the message's bodies and falls back to the model's own body
// if there is none. The result can be null on either path.
std::shared_ptr<im::Attachment> firstAttachment(const MessageModel& model) {
    if (model.message)
        for (const auto& body : model.message->bodies())
            if (body && body->attachment()) return body->attachment();
    if (model.messageBody) return model.messageBody->attachment();
    return nullptr;
}

std::optional<platform::Bitmap> pictureAt(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto data = platform::readFile(path);
    if (!data) return std::nullopt;
    return platform::decodeImage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data->data()), data->size()));
}

// True when the file exists inside the signed-in account's messaging store.
bool inAccountStore(const std::string& path) {
    auto client = im::Client::shared();
    if (!client || path.empty()) return false;
    const auto folder = client->accountFolder(client->account().currentUsername());
    if (folder.empty()) return false;
    std::error_code error;
    // Both paths are resolved first, so symbolic links and ".." parts cannot distort the
    // comparison below.
    const auto file = fs::weakly_canonical(fs::path(path), error);
    if (error || !fs::is_regular_file(file, error)) return false;
    const auto root = fs::weakly_canonical(fs::path(folder), error);
    if (error) return false;
    // Compares whole path components, not characters. With root /s/u, the file /s/u/v/a.mp4 gives
    // v/a.mp4 and passes, while /s/u2/a.mp4 gives ../u2/a.mp4 and is refused, although its text
    // begins with the root's.
    const auto relative = file.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

KQ_ForwardContactsViewController::KQ_ForwardContactsViewController(std::shared_ptr<MessageModel> messageModel)
    : messageModel_(std::move(messageModel)) {}

KQ_ForwardContactsViewController::KQ_ForwardContactsViewController(std::vector<std::string> blockSelectedUsernames)
    : BuddyTickingChooser(std::move(blockSelectedUsernames)) {}

KQ_ForwardContactsViewController::~KQ_ForwardContactsViewController() = default;

void KQ_ForwardContactsViewController::setRetainedDelegate(std::shared_ptr<KQ_ChooseViewDelegate> delegate) {
    // Holds a strong reference, so the delegate lives at least as long as this screen unless
    // replaced. A delegate that itself owns the screen would form a cycle.
    retainedDelegate_ = delegate;
    setDelegate(delegate);
}

// Returns nullopt when the content is not usable yet or the type is not handled. A filled result
// always has the field its type needs, and sendCopies() relies on that when it dereferences the
// picture.
std::optional<KQ_ForwardContactsViewController::Copy> KQ_ForwardContactsViewController::buildCopy(
    const MessageModel& model) {
    Copy copy;
    copy.type = model.type;
    switch (model.type) {
    case 1:
        copy.text = model.content;
        return copy;
    case 2: {
        const auto attachment = firstAttachment(model);
        if (!attachment) return std::nullopt;
        copy.picture = pictureAt(attachment->localPath());
        if (!copy.picture) return std::nullopt;
        return copy;
    }
    case 3: {
        const auto attachment = firstAttachment(model);
        std::string path = attachment ? attachment->localPath() : model.localPath;
        // With no message behind the model, an attachment lacking a path gives way to the model's
        // own path. With a message, an empty path stays empty and the store check below rejects
        // it.
        if (!model.message && path.empty()) path = model.localPath;
        if (!inAccountStore(path)) return std::nullopt;
        copy.attachment = im::Attachment::fromFile(path, "video.mp4");
        return copy;
    }
    case 4:
        copy.latitude = model.latitude;
        copy.longitude = model.longitude;
        copy.address = model.address;
        return copy;
    case 5:
        if (!model.chatVoice) return std::nullopt;
        copy.attachment = model.chatVoice;
        return copy;
    default:
        return std::nullopt;
    }
}

void KQ_ForwardContactsViewController::forwardFailed() {
    forwarding_ = false;
    ProgressViewAdd::showError(platform::localizedString("message.forwardFail"), view());
}

void KQ_ForwardContactsViewController::doneAction() {
    // A tap during a running download is ignored without an error; a missing message is reported.
    if (forwarding_ || !messageModel_) {
        if (!messageModel_) forwardFailed();
        return;
    }
    auto copy = buildCopy(*messageModel_);
    if (copy) {
        sendCopies(*copy);
        return;
    }
    // A picture not on this device yet: the messaging service downloads it
    // from the message's own attachment, then the copies go.
    auto client = im::Client::shared();
    const auto attachment = firstAttachment(*messageModel_);
    // Only a picture can be fetched here, and only through its message. Every other type that
    // could not be copied fails at once.
    if (messageModel_->type != 2 || !client || !messageModel_->message || !attachment) {
        forwardFailed();
        return;
    }
    forwarding_ = true;
    auto hud = ui::ProgressHUD::showHUDAddedTo(view(), true);
    std::weak_ptr<KQ_ForwardContactsViewController> weak = sharedAs<KQ_ForwardContactsViewController>();
    client->chat().fetchMessageAttachment(
        messageModel_->message, [weak](const std::shared_ptr<im::Message>&, const im::OptionalError&) {
            // If the screen has been closed during the download, nothing is sent.
            auto me = weak.lock();
            if (!me) return;
            ui::ProgressHUD::hideHUDForView(me->view(), true);
            me->forwarding_ = false;
            // Success is judged by whether the picture can now be read and decoded. There is no
            // second download, so a tap cannot loop.
            auto copy = buildCopy(*me->messageModel_);
            if (!copy) {
                me->forwardFailed();
                return;
            }
            me->sendCopies(*copy);
        });
}

// Expects a Copy from buildCopy(), so the type numbers in both switches must stay in step. The
// content is prepared once and reused for each recipient.
void KQ_ForwardContactsViewController::sendCopies(const Copy& copy) {
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    for (const auto& buddy : selectedContacts()) {
        const std::string& to = buddy.username;
        switch (copy.type) {
        case 1: ChatSendHelper::sendTextMessageWithString(copy.text, to, false, false); break;
        case 2: ChatSendHelper::sendImageMessageWithImage(*copy.picture, to, false, false); break;
        case 3: ChatSendHelper::sendVideo(copy.attachment, to, false, false); break;
        case 4: ChatSendHelper::sendLocationLatitude(copy.latitude, copy.longitude, copy.address, to, false, false); break;
        case 5: ChatSendHelper::sendVoice(copy.attachment, to, false, false); break;
        default: break;
        }
    }
    ui::ProgressHUD::hideHUDForView(view(), true);
    auto delegate = this->delegate();
    // The delegate gets nullopt instead of a list, because the sending has already been started
    // here. The screen closes only if it returns true.
    if (delegate && delegate->viewControllerDidFinishSelectedSources(*this, std::nullopt))
        if (auto navigation = navigationController()) navigation->popViewController(false);
}
