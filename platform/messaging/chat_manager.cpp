/*
 * Moves messages between callers, the local store, the server and the chat delegates. Sending
 * fills in the message, prepares its files, stores it and then calls the server; the reply updates
 * the same object, then the stored copy, then the listeners. Pushes from the server go the other
 * way: they are stripped of local state, checked for repeats, stored and announced. The store is
 * taken afresh from the core in each operation and may be null when nobody is logged in. The
 * core's mutex guards the conversation cache and is not held during store calls.
 */
#include "platform/messaging/chat_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/image/image_codec.h"
#include "platform/image/jpeg_codec.h"
#include "platform/log/log.h"
#include "platform/messaging/client_core.h"
#include "platform/runtime/clock.h"
#include "platform/store/atomic_file.h"
#include "platform/text/uuid.h"

namespace platform::im {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67,108,864 bytes; a file of exactly this size still passes the check in readBytes.
constexpr size_t kMaxFileBytes = 64u << 20;
// Longest side, in pixels, of a thumbnail made here.
constexpr int kThumbnailSide = 200;

// Rounds down to whole milliseconds: 12.3456 seconds gives 12345.
long long nowMilliseconds() { return static_cast<long long>(std::floor(platform::now() * 1000.0)); }

// Names from the wire become file names only in this tame form.
std::string safeName(const std::string& name, const char* fallback) {
    // Works on bytes, so a two-byte UTF-8 letter becomes two underscores. Leading dots go last,
    // which rules out hidden files and "..": "../a b.jpg" turns into ".._a_b.jpg" and then
    // "_a_b.jpg", while ".." ends up empty and gives the fallback.
    std::string out;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        out.push_back(ok ? static_cast<char>(c) : '_');
        if (out.size() >= 80) break;
    }
    while (!out.empty() && out.front() == '.') out.erase(out.begin());
    return out.empty() ? fallback : out;
}

// Body 0 of message "abc" with name "thumb.jpg" gives "abc-0-thumb.jpg" in the folder. The id is
// tamed here but `name` is joined as it stands, so callers pass a literal or the result of
// safeName.
std::string filePath(const std::string& folder, const Message& m, size_t index, const std::string& name) {
    return (fs::path(folder) / (safeName(m.messageId(), "message") + "-" + std::to_string(index) + "-" + name)).string();
}

std::optional<Bytes> readBytes(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // The size is checked before reading so that an oversized file is never loaded into memory.
    // Callers see one empty result for a missing path, an unreadable file and one that is too
    // large.
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    auto text = readFile(path);
    if (!text) return std::nullopt;
    return Bytes(text->begin(), text->end());
}

// A box-filtered copy that fits in side × side.
Bitmap thumbnailOf(const Bitmap& source, int side) {
    // The cap at 1.0 means small pictures are never enlarged. With side 200, 800 × 600 scales by
    // 0.25 to 200 × 150; 4000 × 5 would round to a height of 0, so each side is kept at 1 or more.
    double scale = std::min(1.0, static_cast<double>(side) / std::max(source.width, source.height));
    int w = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(source.height * scale)));
    auto out = Bitmap::create(w, h);
    // Without memory for the copy the full-size picture serves as the thumbnail; the caller
    // records the size of what it gets, so the two still agree.
    if (!out) return source;
    for (int y = 0; y < h; ++y) {
        // Each target row covers the source rows from y0 up to, but not including, y1. Shrinking 5
        // rows to 2 gives rows 0–1 and 2–4, with no gap or overlap. The max keeps at least one row
        // in the box, as it does for columns below, so the average never divides by zero.
        int y0 = y * source.height / h, y1 = std::max(y0 + 1, (y + 1) * source.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * source.width / w, x1 = std::max(x0 + 1, (x + 1) * source.width / w);
            unsigned long sum[4] = {0, 0, 0, 0};
            unsigned long n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const auto* p = source.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            auto* q = out->pixel(x, y);
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    }
    return *out;
}

// Mode 0600 lets only the owning user read and write the file.
bool writeBytes(const std::string& path, const Bytes& bytes) { return writeFileAtomically(path, bytes, 0600); }

// Writes the pictures of image bodies and reads every file to upload.
OptionalError prepareFiles(Message& m, const std::string& folder, Value& files) {
    // Edits the bodies in place and collects the upload bytes in `files` under the body's index:
    // body 1 gives "1.file" and, with a thumbnail, "1.thumbnail". The first error ends the loop,
    // leaving earlier bodies already updated. Bodies without an attachment are skipped but still
    // count in the index.
    auto bodies = m.bodies();
    for (size_t i = 0; i < bodies.size(); ++i) {
        const auto& body = bodies[i];
        auto att = body->attachment();
        if (!att) continue;
        std::string key = std::to_string(i);
        std::optional<Bytes> data;
        std::optional<Bitmap> picture;
        if (body->kind() == BodyKind::Image) {
            // A pending bitmap comes first, then pending encoded bytes, then the file at the local
            // path. Only the bitmap is encoded here; the other two are uploaded byte for byte.
            if (auto bitmap = att->takePendingImage()) {
                data = encodeJPEG(*bitmap, att->compressionQuality());
                if (!data) return Error::make(ErrorCode::InvalidArgument, "The picture cannot be encoded");
                picture = std::move(bitmap);
            } else if (auto encoded = att->takePendingImageData()) {
                data = std::move(encoded);
            } else {
                data = readBytes(att->localPath());
                if (!data) return Error::make(ErrorCode::FileFailed);
            }
            // Bytes that did not come from a bitmap are decoded, both to reject what is not a
            // picture and to learn its size.
            if (!picture) picture = decodeImage(*data);
            if (!picture) return Error::make(ErrorCode::InvalidArgument, "The file is not a picture");
            // A picture that already has a local path is not written again. Setting the path here
            // lets a later send, with no picture pending, read the same file.
            if (att->localPath().empty()) {
                std::string path = filePath(folder, m, i, safeName(att->displayName(), "image.jpg"));
                if (!writeBytes(path, *data)) return Error::make(ErrorCode::FileFailed);
                att->setLocalPath(path);
            }
            body->setSize({static_cast<double>(picture->width), static_cast<double>(picture->height)});
            auto thumb = body->thumbnail();
            // A thumbnail that already has a local file is kept; otherwise one is made and
            // written, so below this point an image body has a thumbnail on disk.
            if (!thumb || thumb->localPath().empty()) {
                Bitmap small = thumbnailOf(*picture, kThumbnailSide);
                auto encoded = encodeJPEG(small, 0.7);
                std::string path = filePath(folder, m, i, "thumb.jpg");
                if (!encoded || !writeBytes(path, *encoded)) return Error::make(ErrorCode::FileFailed);
                thumb = Attachment::fromFile(path, "thumb.jpg");
                body->setThumbnail(thumb);
                body->setThumbnailSize({static_cast<double>(small.width), static_cast<double>(small.height)});
            }
        } else {
            // Other kinds have no pending form, so their file must already be on disk.
            data = readBytes(att->localPath());
            if (!data) return Error::make(ErrorCode::FileFailed, "The file cannot be read: " + att->displayName());
        }
        // The length is taken before the bytes are moved into `files`, which leaves `data`
        // unusable.
        att->setFileLength(static_cast<long long>(data->size()));
        att->setDownloadState(DownloadState::Downloaded);
        files.set(key + ".file", Value::bytes(std::move(*data)));
        // Covers the thumbnail just made as well as one that came with the message, for instance a
        // video's.
        if (auto thumb = body->thumbnail(); thumb && !thumb->localPath().empty()) {
            auto bytes = readBytes(thumb->localPath());
            if (!bytes) return Error::make(ErrorCode::FileFailed);
            // Fills in a size only when none is known. A thumbnail that cannot be decoded is still
            // uploaded, just without a size.
            if (body->thumbnailSize().width <= 0) {
                if (auto t = decodeImage(*bytes))
                    body->setThumbnailSize({static_cast<double>(t->width), static_cast<double>(t->height)});
            }
            // A video of unknown size takes that of its thumbnail, so this has to follow the step
            // that fills the thumbnail size.
            if (body->kind() == BodyKind::Video && body->size().width <= 0) body->setSize(body->thumbnailSize());
            thumb->setDownloadState(DownloadState::Downloaded);
            files.set(key + ".thumbnail", Value::bytes(std::move(*bytes)));
        }
    }
    return std::nullopt;
}

// Changes only the fields that `change` sets, instead of replacing the stored message with the
// caller's object. False without a store, otherwise the store's own answer.
template <class F>
bool mutateStored(const std::shared_ptr<ChatStore>& store, const std::string& id, F change) {
    if (!store) return false;
    return store->mutateMessage(id, [&](Message& stored) { change(stored); });
}

// Pairs bodies with the server's list by position and stops at the shorter one, so bodies past its
// end keep the remote paths they had.
void copyRemotePaths(Message& m, const Value& wire) {
    auto bodies = m.bodies();
    const auto& items = wire["bodies"].items();
    for (size_t i = 0; i < bodies.size() && i < items.size(); ++i) {
        if (auto a = bodies[i]->attachment()) a->setRemotePath(items[i]["file"]["remotePath"].stringValue());
        if (auto t = bodies[i]->thumbnail()) t->setRemotePath(items[i]["thumbnail"]["remotePath"].stringValue());
    }
}

}  // namespace

void ChatManager::addDelegate(const std::weak_ptr<ChatDelegate>& delegate, std::shared_ptr<DispatchQueue> queue) {
    core_.chatDelegates.add(delegate, std::move(queue));
}

void ChatManager::removeDelegate(const ChatDelegate* delegate) { core_.chatDelegates.remove(delegate); }

std::shared_ptr<Conversation> ChatManager::conversationForChatter(const std::string& chatter, bool isGroup) {
    if (chatter.empty()) return nullptr;
    auto store = core_.currentStore();
    if (!store) return nullptr;
    store->ensureConversation(chatter, isGroup);
    auto row = store->conversation(chatter);
    // The stored row decides whether this is a group; the argument counts only when no row is
    // found.
    bool group = row ? row->isGroup : isGroup;
    std::lock_guard l(core_.mutex);
    // The store was used without the lock, so the account may have changed since. Giving up here
    // keeps a conversation tied to the old store out of the cache.
    if (core_.store != store) return nullptr;
    auto& slot = core_.conversationCache[chatter];
    // Callers asking for the same chatter share one object, until its group flag no longer matches
    // and a new one takes its place.
    if (!slot || slot->isGroup() != group)
        slot = std::make_shared<Conversation>(chatter, group, store, std::weak_ptr<ConversationObserver>(core_.shared_from_this()));
    return slot;
}

std::vector<std::shared_ptr<Conversation>> ChatManager::conversations() {
    std::vector<std::shared_ptr<Conversation>> out;
    auto store = core_.currentStore();
    if (!store) return out;
    // A row whose conversation comes back null, as when the store changes during the loop, is left
    // out.
    for (const auto& row : store->conversations())
        if (auto c = conversationForChatter(row.chatter, row.isGroup)) out.push_back(std::move(c));
    return out;
}

bool ChatManager::removeConversation(const std::string& chatter, bool deleteMessages, bool notify) {
    return removeConversations({chatter}, deleteMessages, notify) > 0;
}

int ChatManager::removeConversations(const std::vector<std::string>& chatters, bool deleteMessages, bool notify) {
    auto store = core_.currentStore();
    if (!store) return 0;
    int removed = 0;
    bool unreadWent = false;
    for (const auto& chatter : chatters) {
        // Unread messages have to be counted before the removal, because afterwards there is no
        // telling whether the total changed.
        bool hadUnread = store->conversation(chatter) && store->unreadCount(chatter) > 0;
        if (store->removeConversation(chatter, deleteMessages)) {
            ++removed;
            unreadWent = unreadWent || hadUnread;
        }
        // The cached object goes even when the store removed nothing, so the next request builds a
        // new one. Objects already handed out stay alive with their holders.
        std::lock_guard l(core_.mutex);
        core_.conversationCache.erase(chatter);
    }
    // A batch gives one list notification, however many conversations went.
    if (notify && removed > 0) {
        core_.notifyConversationList();
        if (unreadWent) core_.conversationUnreadCountChanged();
    }
    return removed;
}

int ChatManager::totalUnreadMessagesCount() {
    auto store = core_.currentStore();
    return store ? store->totalUnreadCount() : 0;
}

std::shared_ptr<Message> ChatManager::sendMessage(const std::shared_ptr<Message>& message, Progress progress,
                                                  MessageCompletion completion) {
    if (!message) return nullptr;
    std::string me = core_.currentUser();
    auto store = core_.currentStore();
    message->setIsOutgoing(true);
    message->setIsRead(true);
    // An id or timestamp already present is kept, so a resend goes out under the same ones.
    if (message->messageId().empty()) message->setMessageId(uuidString());
    if (message->timestamp() <= 0) message->setTimestamp(nowMilliseconds());
    message->setConversationChatter(message->to());
    message->setDeliveryState(DeliveryState::Delivering);
    OptionalError error;
    Value files = Value::object();
    if (!store || me.empty()) error = Error::make(ErrorCode::NotLoggedIn);
    else if (message->to().empty() || message->bodies().empty())
        error = Error::make(ErrorCode::InvalidArgument, "A message needs a receiver and a body");
    else {
        message->setFrom(me);
        message->setGroupSenderName(message->isGroup() ? me : std::string());
        // Runs before the message is stored and turned into a Value, so both carry the local
        // paths, sizes and lengths set here.
        error = prepareFiles(*message, store->filesFolder(), files);
    }
    if (error) message->setDeliveryState(DeliveryState::Failed);
    // A message that failed so far is stored too, as Failed, provided it has a receiver and a
    // body. Commands are never stored.
    if (store && !message->to().empty() && !message->bodies().empty() && !message->isCommand()) {
        bool created = store->ensureConversation(message->conversationChatter(), message->isGroup());
        store->insertMessage(*message);
        if (created) core_.notifyConversationList();
    }
    // Both outcomes end here. The store is updated first, so completion and delegates that look
    // there find the final state. A failure reaches delegates twice: through didSendMessage with
    // the error, then through didFailToSendMessage.
    auto finish = [this, message, completion, store](const OptionalError& e) {
        if (store && !message->isCommand())
            mutateStored(store, message->messageId(), [&](Message& stored) {
                stored.setDeliveryState(message->deliveryState());
                stored.setBodies(message->bodies());
            });
        if (completion) completion(message, e);
        core_.chatDelegates.notify([message, e](ChatDelegate& d) { d.didSendMessage(message, e); });
        if (e) {
            std::string id = message->messageId(), chatter = message->conversationChatter();
            Error err = *e;
            core_.chatDelegates.notify([id, chatter, err](ChatDelegate& d) { d.didFailToSendMessage(id, chatter, err); });
        }
    };
    // An early failure skips the server call, but its listeners are told through the same `finish`
    // as for a late one.
    if (error) {
        core_.onMain([finish, error] { finish(error); });
        return message;
    }
    core_.callAsync("send", Value::object({{"message", message->toValue(false)}, {"files", files}}),
                    [message, progress, finish](const Response& r) {
                        if (r.error) {
                            message->setDeliveryState(DeliveryState::Failed);
                        } else {
                            // Remote paths must be in the bodies before `finish` writes them to
                            // the store. Progress is reported just once, as 1.0 on success.
                            copyRemotePaths(*message, r.result["message"]);
                            message->setDeliveryState(DeliveryState::Delivered);
                            if (progress) progress(1.0);
                        }
                        finish(r.error);
                    });
    return message;
}

std::shared_ptr<Message> ChatManager::resendMessage(const std::shared_ptr<Message>& message, Progress progress,
                                                    MessageCompletion completion) {
    return sendMessage(message, std::move(progress), std::move(completion));
}

bool ChatManager::sendReadAck(const std::shared_ptr<Message>& message) {
    // Group messages, outgoing ones and those already acknowledged are refused, so a second call
    // for the same message sends nothing.
    if (!message || message->isGroup() || message->isOutgoing() || message->isReadAcked()) return false;
    auto store = core_.currentStore();
    if (!store || message->from() == core_.currentUser()) return false;
    message->setIsReadAcked(true);
    mutateStored(store, message->messageId(), [](Message& stored) { stored.setIsReadAcked(true); });
    // The mark is set before the server answers and stays if the call fails; the failure is only
    // logged.
    core_.callAsync("ack", Value::object({{"messageId", message->messageId()}, {"to", message->from()}}),
                    [](const Response& r) {
                        if (r.error) logWarning("messaging: a read acknowledgement was not delivered: " + r.error->description);
                    });
    return true;
}

bool ChatManager::updateMessageExt(const std::shared_ptr<Message>& message) {
    if (!message) return false;
    Value ext = message->ext();
    return mutateStored(core_.currentStore(), message->messageId(), [&](Message& stored) { stored.setExt(ext); });
}

bool ChatManager::insertMessage(const std::shared_ptr<Message>& message) {
    auto store = core_.currentStore();
    if (!store || !message || message->bodies().empty() || message->to().empty()) return false;
    if (message->messageId().empty()) message->setMessageId(uuidString());
    if (message->timestamp() <= 0) message->setTimestamp(nowMilliseconds());
    if (message->from().empty()) message->setFrom(core_.currentUser());
    // Unlike sendMessage, this fills only what is empty. The fallback is the receiver, so a record
    // of something received needs its conversation set beforehand: from "bob" to "me" would
    // otherwise be filed under "me".
    if (message->conversationChatter().empty()) message->setConversationChatter(message->to());
    bool created = store->ensureConversation(message->conversationChatter(), message->isGroup());
    bool ok = store->insertMessage(*message);
    if (created) core_.notifyConversationList();
    if (!message->isRead()) core_.conversationUnreadCountChanged();
    return ok;
}

void ChatManager::fetchMessageThumbnail(const std::shared_ptr<Message>& message, MessageCompletion completion) {
    fetch(message, true, std::move(completion));
}

void ChatManager::fetchMessageAttachment(const std::shared_ptr<Message>& message, MessageCompletion completion) {
    fetch(message, false, std::move(completion));
}

void ChatManager::fetch(const std::shared_ptr<Message>& message, bool thumbnail, MessageCompletion completion) {
    auto body = message ? message->firstBody() : nullptr;
    auto att = body ? (thumbnail ? body->thumbnail() : body->attachment()) : nullptr;
    auto store = core_.currentStore();
    // Used for failures found before the download starts; the attachment's state is left as it
    // was. A null message ends up here as well, and completion and delegates are then given that
    // null.
    auto fail = [this, message, completion](Error e) {
        core_.onMain([this, message, completion, e] {
            if (completion) completion(message, e);
            core_.chatDelegates.notify([message, e](ChatDelegate& d) { d.didUpdateAttachmentState(message, e); });
        });
    };
    if (!att) return fail(Error::make(ErrorCode::InvalidArgument, "The message has no such file"));
    if (!store) return fail(Error::make(ErrorCode::NotLoggedIn));
    std::string remote = att->remotePath();
    // With no remote path, a state of Downloaded means there is nothing to fetch and counts as
    // success, as for the placeholder thumbnails made in handlePush. Only `completion` hears of
    // it, not the delegates.
    if (remote.empty()) {
        if (att->downloadState() == DownloadState::Downloaded) {
            core_.onMain([message, completion] { if (completion) completion(message, std::nullopt); });
            return;
        }
        return fail(Error::make(ErrorCode::NotFound, "The file has no server copy"));
    }
    att->setDownloadState(DownloadState::Downloading);
    std::string id = message->messageId();
    // Copies the attachment's path and state to the same file of the stored message. It runs once
    // when the download begins and again with the outcome, before the listeners are told.
    auto record = [store, id, thumbnail, att] {
        mutateStored(store, id, [&](Message& stored) {
            auto b = stored.firstBody();
            auto a = b ? (thumbnail ? b->thumbnail() : b->attachment()) : nullptr;
            if (!a) return;
            a->setLocalPath(att->localPath());
            a->setDownloadState(att->downloadState());
        });
    };
    record();
    std::string target = filePath(store->filesFolder(), *message, 0,
                                  thumbnail ? std::string("thumb.jpg") : safeName(att->displayName(), "file"));
    core_.callAsync("download", Value::object({{"path", remote}}), [this, message, att, completion, record, target](const Response& r) {
        OptionalError error = r.error;
        if (!error) {
            const Bytes& data = r.result["data"].byteData();
            // The path and length change only after the file is written, so a failed download
            // leaves the earlier path in place.
            if (!writeBytes(target, data)) {
                error = Error::make(ErrorCode::FileFailed);
            } else {
                // One step per started 64 KiB, between 1 and 100: 150,000 bytes give 3 steps,
                // reported as 1/3, 2/3 and 1. No bytes still give one step of 1. The data is
                // already on disk by then, so the steps follow one another at once.
                size_t chunks = std::clamp<size_t>((data.size() + 65535) / 65536, 1, 100);
                for (size_t i = 1; i <= chunks; ++i) {
                    double progress = static_cast<double>(i) / static_cast<double>(chunks);
                    core_.chatDelegates.notify([message, progress](ChatDelegate& d) { d.didFetchAttachmentProgress(message, progress); });
                }
                att->setLocalPath(target);
                att->setFileLength(static_cast<long long>(data.size()));
            }
        }
        att->setDownloadState(error ? DownloadState::Failed : DownloadState::Downloaded);
        record();
        if (completion) completion(message, error);
        core_.chatDelegates.notify([message, error](ChatDelegate& d) { d.didUpdateAttachmentState(message, error); });
    });
}

// True means the event belongs here, even when it is then dropped; false leaves it to others. With
// `offline` or `offlineCommands` given, messages are collected there instead of being announced
// one by one.
bool ChatManager::handlePush(const Push& push, std::vector<std::shared_ptr<Message>>* offline,
                             std::vector<std::shared_ptr<Message>>* offlineCommands) {
    if (push.event == "readAck") {
        auto store = core_.currentStore();
        std::string id = push.payload["messageId"].stringValue();
        auto stored = store ? store->message(id) : nullptr;
        // Only a message this account sent and still has stored can be acknowledged; others are
        // ignored without notice.
        if (!stored || !stored->isOutgoing()) return true;
        stored->setIsReadAcked(true);
        store->updateMessage(*stored);
        ReadAck ack{id, push.payload["from"].stringValue(), stored->conversationChatter()};
        core_.chatDelegates.notify([ack](ChatDelegate& d) { d.didReceiveReadAck(ack); });
        return true;
    }
    if (push.event != "message") return false;
    auto store = core_.currentStore();
    auto m = Message::fromValue(push.payload["message"]);
    if (!store) return true;
    if (!m) {
        logWarning("messaging: a malformed message from the server was dropped");
        return true;
    }
    m->setIsOutgoing(false);
    // A group message belongs to the group it was sent to, a one-to-one message to its sender:
    // from "bob" to "me" is filed under "bob".
    m->setConversationChatter(m->isGroup() ? m->to() : m->from());
    m->setIsRead(false);
    m->setIsReadAcked(false);
    m->setDeliveryState(DeliveryState::Delivered);
    // Local paths and states are this side's own business: whatever the
    // server sent for them is dropped, so a message cannot point at our files.
    for (const auto& b : m->bodies())
        for (const auto& a : {b->attachment(), b->thumbnail()})
            if (a) {
                a->setLocalPath({});
                // An attachment without a remote path is marked Downloaded because there is
                // nothing to fetch for it.
                a->setDownloadState(a->remotePath().empty() ? DownloadState::Downloaded : DownloadState::NotStarted);
            }
    // The empty thumbnail lets fetchMessageThumbnail finish without error when such a body comes
    // first; with none it would report InvalidArgument.
    for (const auto& b : m->bodies())
        if ((b->kind() == BodyKind::Image || b->kind() == BodyKind::Video) && !b->thumbnail())
        {
            auto none = Attachment::remote("", "", 0);
            none->setDownloadState(DownloadState::Downloaded);  // nothing to fetch
            b->setThumbnail(none);
        }
    if (m->isCommand()) {
        // Commands are not kept as messages, so repeats are recognised by a separate note of their
        // ids.
        if (!store->noteHandledCommand(m->messageId())) return true;  // delivered twice
        if (offlineCommands) offlineCommands->push_back(m);
        else core_.chatDelegates.notify([m](ChatDelegate& d) { d.didReceiveCommandMessage(m); });
        return true;
    }
    // Looked up before storing, so a repeated delivery neither resets the stored flags nor reaches
    // the delegates again.
    if (store->message(m->messageId())) return true;  // delivered twice
    bool created = store->ensureConversation(m->conversationChatter(), m->isGroup());
    if (!store->insertMessage(*m)) return true;
    // Collected messages skip the unread notification too, but a newly created conversation is
    // still announced below.
    if (offline) {
        offline->push_back(m);
    } else {
        core_.chatDelegates.notify([m](ChatDelegate& d) { d.didReceiveMessage(m); });
        core_.conversationUnreadCountChanged();
    }
    if (created) core_.notifyConversationList();
    return true;
}

}  // namespace platform::im
