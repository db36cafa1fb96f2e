// Messages that burn after reading: the third sample resident (10003) has
// sent the first (10001) a text and a picture marked "BurnAfterReading" "1",
// waiting at the first login. They go on both sides 10 seconds after the
// first resident opens them.
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/clock.h"
#include "platform/text/uuid.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_sync.h"

namespace sandbox::city {

namespace {

namespace im = platform::im;

constexpr const char* kSender = "10003";
constexpr const char* kReceiver = "10001";

// The mark is the text "1", not a number or a boolean, and sendBurning puts it on each message it
// sends.
platform::Value burning() { return platform::Value::object({{"BurnAfterReading", "1"}}); }

// `when` is in seconds and the message's timestamp in milliseconds: 1000.5 becomes 1000500.
// kSender must already be signed in on `sessions`, since the send is made in that account's name.
void sendBurning(MessagingSessions& sessions, double when, std::shared_ptr<im::MessageBody> body,
                 platform::Value files) {
    auto message = im::Message::create(kReceiver, {std::move(body)});
    message->setMessageId(platform::uuidString());
    message->setFrom(kSender);
    message->setTimestamp(static_cast<long long>(when * 1000));
    message->setExt(burning());
    sessions.as(kSender, "send", platform::Value::object({{"message", message->toValue(false)}, {"files", std::move(files)}}));
}

void seedBurningMessages(Context& context) {
    // Without a hub there is nobody to send through, so nothing is seeded.
    if (!context.hub) return;
    // The sign-in uses the messaging password from the sender's resident row, so the residents
    // must be seeded earlier.
    auto rows = context.db.query("SELECT messaging_password FROM residents WHERE account = ?", {std::string(kSender)});
    if (rows.empty()) return;
    MessagingSessions sessions(*context.hub);
    if (!sessions.signIn(kSender, rows[0][0].value_or(""))) return;
    const double now = platform::now();
    // Dated five minutes back, and the picture four, so the text comes first in the chat by a
    // minute.
    sendBurning(sessions, now - 300, im::MessageBody::text("这条消息阅后即焚"), platform::Value::object());
    const auto picture = samplePicture("park_walk");
    // The text has gone out by now; a missing sample picture costs only the second message.
    if (picture.empty()) return;
    const platform::Bytes bytes(picture.begin(), picture.end());
    // The same bytes serve as picture and thumbnail. They are given twice, in the attachments of
    // the body and again in the files sent beside the message.
    auto body = im::MessageBody::image(im::Attachment::fromImageData(bytes, "image.jpg"),
                                       im::Attachment::fromImageData(bytes, "thumb.jpg"));
    body->setSize({160, 160});
    body->setThumbnailSize({160, 160});
    sendBurning(sessions, now - 240, body,
                platform::Value::object({{"0.file", platform::Value::bytes(bytes)},
                                         {"0.thumbnail", platform::Value::bytes(bytes)}}));
}

}  // namespace

void installChatBurning(Installer& installer) { installer.messagingSeed("chatBurning", seedBurningMessages); }

}  // namespace sandbox::city
