/*
 * Sends messages between clients through an in-process hub and checks both ends: the events the
 * receiver's delegates hear, the state of the sender's message object and what each account's
 * store holds. A message goes from one client to the hub, which pushes it to a connected recipient
 * or queues it until the next login. Delegates are called from the main loop, so after a direct
 * call to the chat object a test must run the loop before it reads the log. Conversations are
 * looked up by the other party's name and answer from the store. Some tests talk to the hub
 * directly, to deliver pushes that no client would produce.
 */
#include <filesystem>

#include "platform/image/image_codec.h"
#include "platform/messaging/chat_store.h"
#include "tests/platform/messaging/messaging_fixture.h"

using platform::Value;

namespace {

// Mixes strings, an integer, a fraction, a list and a null at two depths, so a conversion that
// changes a type or drops a null on the way makes the comparison fail.
Value sampleExt() {
    return Value::object({{"BurnAfterReading", "0"},
                          {"atList", "bob,carol"},
                          {"count", 3},
                          {"ratio", 0.5},
                          {"nested", Value::object({{"list", Value::array({1, "two", nullptr})}})}});
}

}  // namespace

TEST_F(MessagingTest, TextWithExtensionArrivesUnchangedAndIsStoredOnBothSides) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    auto aliceLog = watch(alice);

    auto sent = sendText(alice, "bob", "hello [:D]", sampleExt());

    // Delivery is complete by the time sendText returns, so no extra loop run is needed here.
    ASSERT_EQ(bobLog->received.size(), 1u);
    auto got = bobLog->received[0];
    EXPECT_EQ(got->messageId(), sent->messageId());
    EXPECT_EQ(got->from(), "alice");
    EXPECT_EQ(got->conversationChatter(), "alice");
    EXPECT_EQ(got->firstBody()->text(), "hello [:D]");
    EXPECT_EQ(got->ext(), sampleExt());
    EXPECT_EQ(got->timestamp(), sent->timestamp());
    EXPECT_FALSE(got->isRead());
    // A send reports once whether it worked or not; an empty entry is success.
    ASSERT_EQ(aliceLog->sendErrors.size(), 1u);
    EXPECT_FALSE(aliceLog->sendErrors[0]);
    EXPECT_EQ(sent->deliveryState(), im::DeliveryState::Delivered);

    // Both stores hold it, read back from the SQLite files themselves.
    auto bobStore = im::ChatStore::open(bob->accountFolder("bob"));
    auto aliceStore = im::ChatStore::open(alice->accountFolder("alice"));
    ASSERT_TRUE(bobStore && aliceStore);
    auto onBob = bobStore->message(sent->messageId());
    auto onAlice = aliceStore->message(sent->messageId());
    ASSERT_TRUE(onBob && onAlice);
    EXPECT_EQ(onBob->ext(), sampleExt());
    EXPECT_EQ(onAlice->ext(), sampleExt());
    EXPECT_EQ(onAlice->deliveryState(), im::DeliveryState::Delivered);
    // Direction depends on whose store is read: the same message id is outgoing for alice and
    // incoming for bob.
    EXPECT_TRUE(onAlice->isOutgoing());
    EXPECT_FALSE(onBob->isOutgoing());
}

TEST_F(MessagingTest, ReadAckReachesTheSenderOnceAndIsRecorded) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto aliceLog = watch(alice);
    auto bobLog = watch(bob);
    auto sent = sendText(alice, "bob", "read me");
    ASSERT_EQ(bobLog->received.size(), 1u);
    auto got = bobLog->received[0];

    EXPECT_TRUE(bob->chat().sendReadAck(got));
    EXPECT_FALSE(bob->chat().sendReadAck(got));  // already acknowledged
    runUntilIdle();

    ASSERT_EQ(aliceLog->acks.size(), 1u);
    EXPECT_EQ(aliceLog->acks[0].messageId, sent->messageId());
    EXPECT_EQ(aliceLog->acks[0].from, "bob");
    // On alice's side the chatter is the other party, so both fields name bob.
    EXPECT_EQ(aliceLog->acks[0].chatter, "bob");
    EXPECT_TRUE(alice->chat().conversationForChatter("bob", false)->loadMessage(sent->messageId())->isReadAcked());
    EXPECT_TRUE(bob->chat().conversationForChatter("alice", false)->loadMessage(sent->messageId())->isReadAcked());
    // Own messages are never acknowledged.
    EXPECT_FALSE(alice->chat().sendReadAck(sent));
}

TEST_F(MessagingTest, MessagesForAnOfflineAccountArriveAtItsNextLogin) {
    // Only registered, not signed in: signIn would connect bob and the messages would arrive live.
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto alice = signIn("alice");
    auto first = sendText(alice, "bob", "one");
    // Moves the clock so that the two messages have different timestamps and their order is
    // definite.
    advance(1);
    auto second = sendText(alice, "bob", "two");
    auto cmd = im::Message::create("bob", {im::MessageBody::command("withdraw")});
    alice->chat().sendMessage(cmd);
    runUntilIdle();
    // Delivered means that the hub has taken the message, not that the recipient has it: bob has
    // never been connected at this point.
    EXPECT_EQ(first->deliveryState(), im::DeliveryState::Delivered);
    // The two texts and the command all wait; the login below splits them between the offline and
    // offline command events.
    EXPECT_EQ(hub->pendingCount("bob"), 3u);

    auto bob = device("bob");
    auto log = watch(bob);
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    runUntilIdle();

    EXPECT_EQ(hub->pendingCount("bob"), 0u);
    ASSERT_EQ(log->offline.size(), 2u);
    EXPECT_EQ(log->offline[0]->messageId(), first->messageId());
    EXPECT_EQ(log->offline[1]->messageId(), second->messageId());
    ASSERT_EQ(log->offlineCommands.size(), 1u);
    EXPECT_EQ(log->offlineCommands[0]->firstBody()->action(), "withdraw");
    EXPECT_EQ(log->count("message"), 0);  // offline messages come in their own events
    auto order = log->events;
    // Gives the index of an event's first occurrence, or the length of the list if it is absent.
    auto at = [&](const std::string& e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
    EXPECT_LT(at("willOffline"), at("offline"));
    EXPECT_LT(at("offline"), at("offlineDone"));
    // Two and not three, since the command does not count as unread.
    EXPECT_EQ(bob->chat().conversationForChatter("alice", false)->unreadMessagesCount(), 2);
}

TEST_F(MessagingTest, UnreadCountsFollowArrivalAndMarkAllRead) {
    auto alice = signIn("alice");
    auto carol = signIn("carol");
    auto bob = signIn("bob");
    auto log = watch(bob);
    for (int i = 0; i < 3; ++i) sendText(alice, "bob", "a" + std::to_string(i));
    sendText(carol, "bob", "c");

    auto withAlice = bob->chat().conversationForChatter("alice", false);
    EXPECT_EQ(withAlice->unreadMessagesCount(), 3);
    // Three from alice and one from carol.
    EXPECT_EQ(bob->chat().totalUnreadMessagesCount(), 4);
    EXPECT_EQ(withAlice->latestMessage()->firstBody()->text(), "a2");

    // Arrivals have raised unread events already, so the check is on the difference. Marking three
    // messages raises one event, not three.
    int before = log->count("unread");
    EXPECT_TRUE(withAlice->markAllMessagesAsRead());
    runUntilIdle();
    EXPECT_EQ(withAlice->unreadMessagesCount(), 0);
    EXPECT_EQ(bob->chat().totalUnreadMessagesCount(), 1);
    EXPECT_EQ(log->count("unread"), before + 1);
    // The return value says whether anything changed, so a repeated call gives false.
    EXPECT_FALSE(withAlice->markAllMessagesAsRead());  // nothing left to change

    // One message marked unread again counts again.
    auto last = withAlice->latestMessage();
    EXPECT_TRUE(withAlice->markMessageWithId(last->messageId(), false));
    EXPECT_EQ(withAlice->unreadMessagesCount(), 1);
}

TEST_F(MessagingTest, LoadBeforeATimeGivesTheNewestNOldestFirst) {
    auto alice = signIn("alice");
    signIn("bob");
    std::vector<long long> times;
    for (int i = 0; i < 5; ++i) {
        // The timestamps are kept as bounds for the loads below, and the clock moves on after each
        // send so that no two are equal.
        times.push_back(sendText(alice, "bob", std::to_string(i))->timestamp());
        advance(1);
    }
    auto conv = alice->chat().conversationForChatter("bob", false);
    // The bound is exclusive: of messages 0 to 3, which are older than number 4, the newest two
    // are 2 and 3, and they are returned oldest first.
    auto two = conv->loadMessagesBefore(times[4], 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->firstBody()->text(), "2");
    EXPECT_EQ(two[1]->firstBody()->text(), "3");

    auto all = conv->loadMessagesBefore(nowMs() + 1, 20);
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->firstBody()->text(), std::to_string(i));
    // Nothing is older than the first message, and a limit of zero gives an empty list even where
    // messages exist.
    EXPECT_TRUE(conv->loadMessagesBefore(times[0], 20).empty());
    EXPECT_TRUE(conv->loadMessagesBefore(nowMs(), 0).empty());
}

TEST_F(MessagingTest, CommandMessagesReachOnlyCommandHandlersAndAreNotStored) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto log = watch(bob);
    auto cmd = im::Message::create("bob", {im::MessageBody::command("withdraw")});
    cmd->setExt(Value::object({{"command", "withdraw"}, {"messageId", "m-1"}, {"uuid", "alice"}}));
    alice->chat().sendMessage(cmd);
    runUntilIdle();

    ASSERT_EQ(log->commands.size(), 1u);
    EXPECT_EQ(log->commands[0]->ext()["messageId"].stringValue(), "m-1");
    EXPECT_EQ(log->count("message"), 0);
    EXPECT_EQ(log->count("unread"), 0);
    // The lookup still gives a usable conversation when nothing is stored; only its latest message
    // is null.
    EXPECT_EQ(bob->chat().conversationForChatter("alice", false)->latestMessage(), nullptr);
    EXPECT_EQ(alice->chat().conversationForChatter("bob", false)->latestMessage(), nullptr);
}

// After a crash the server hands unconfirmed pushes over again: a command
// seen before is not handled twice, whether it comes live or with the sync.
TEST_F(MessagingTest, ARedeliveredCommandIsHandledOnce) {
    auto bob = signIn("bob");
    auto log = watch(bob);
    auto cmd = im::Message::create("bob", {im::MessageBody::command("withdraw")});
    cmd->setFrom("alice");
    // Converted once, so that each injected push carries the same message id, which is how a
    // repeat is recognised.
    const Value command = cmd->toValue(false);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(hub->inject("bob", im::Push{"message", Value::object({{"message", command}})}));
    runUntilIdle();
    ASSERT_EQ(log->commands.size(), 1u);
    EXPECT_EQ(log->commands[0]->messageId(), cmd->messageId());

    bob->account().logoff(false, [](const im::OptionalError&) {});
    runUntilIdle();
    // Bob is signed out, so this copy waits on the hub and comes with the login. The command must
    // therefore be remembered beyond the session that handled it.
    ASSERT_TRUE(hub->inject("bob", im::Push{"message", Value::object({{"message", command}})}));
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    runUntilIdle();
    // The two lists are added because a repeat could turn up in either, depending on how it was
    // delivered.
    EXPECT_EQ(log->commands.size() + log->offlineCommands.size(), 1u);
}

namespace {

// Counts into an integer owned by the test, so the count can be read after the delegate is gone.
// That integer must outlive the delegate.
struct UnreadCounter : im::ChatDelegate {
    explicit UnreadCounter(int* hits) : hits(hits) {}
    void didUnreadMessagesCountChanged() override { ++*hits; }
    int* hits;
};

}  // namespace

TEST_F(MessagingTest, DelegatesAreHeldWeaklyAndRegisteredOnce) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto twice = std::make_shared<EventLog>();
    bob->chat().addDelegate(twice);
    bob->chat().addDelegate(twice);
    int deadHits = 0, lateHits = 0;
    auto dead = std::make_shared<UnreadCounter>(&deadHits);
    bob->chat().addDelegate(dead);
    // This drops the last owner. The chat object does not keep the delegate alive and must skip
    // the expired entry when the event comes.
    dead.reset();

    sendText(alice, "bob", "x");
    EXPECT_EQ(twice->count("message"), 1);
    EXPECT_EQ(twice->count("unread"), 1);
    EXPECT_EQ(deadHits, 0);

    // One that goes after the event was raised, before it is delivered, is
    // not called either.
    auto late = std::make_shared<UnreadCounter>(&lateHits);
    bob->chat().addDelegate(late);
    ASSERT_TRUE(bob->chat().conversationForChatter("alice", false)->markAllMessagesAsRead());
    // The change has been made but its event waits for the next loop turn. Releasing the delegate
    // in that gap shows that it is looked up at delivery and not held by the queued event.
    late.reset();
    runUntilIdle();
    EXPECT_EQ(lateHits, 0);
    // One from the arrival of the message and one from marking it read.
    EXPECT_EQ(twice->count("unread"), 2);

    // Removal goes by the plain address. It is done once although the delegate was added twice,
    // and the next message no longer reaches it.
    bob->chat().removeDelegate(twice.get());
    sendText(alice, "bob", "z");
    EXPECT_EQ(twice->count("message"), 1);
}

TEST_F(MessagingTest, PicturesSendWithThumbnailsAndDownloadsCanBeMadeToFail) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto log = watch(bob);
    auto bitmap = platform::Bitmap::create(640, 480);
    ASSERT_TRUE(bitmap);
    // Pixels take four bytes each; the first and the fourth are set and the other two are left as
    // created.
    for (size_t i = 0; i < bitmap->pixels.size(); i += 4) bitmap->pixels[i] = 200, bitmap->pixels[i + 3] = 255;
    auto picture = im::Attachment::fromImage(*bitmap, "image.jpg");
    picture->setCompressionQuality(0.6);
    auto m = im::Message::create("bob", {im::MessageBody::image(picture)});
    alice->chat().sendMessage(m);
    runUntilIdle();

    ASSERT_EQ(log->received.size(), 1u);
    auto got = log->received[0];
    auto body = got->firstBody();
    EXPECT_EQ(body->kind(), im::BodyKind::Image);
    EXPECT_EQ(body->size(), (im::MediaSize{640, 480}));
    // The longer side is brought to 200 and the other follows in proportion: 200 / 640 is 0.3125,
    // and 480 times that is 150.
    EXPECT_EQ(body->thumbnailSize(), (im::MediaSize{200, 150}));
    // Arrival brings only the description of the picture. Neither file is fetched until it is
    // asked for.
    EXPECT_EQ(body->thumbnailDownloadState(), im::DownloadState::NotStarted);
    EXPECT_EQ(body->attachmentDownloadState(), im::DownloadState::NotStarted);
    EXPECT_TRUE(std::filesystem::exists(m->firstBody()->localPath()));

    // Only the next download of this path fails, so the second attempt below goes through.
    hub->failDownloads(body->thumbnailRemotePath(), 1);
    // The placeholder error is not DownloadFailed, so the check on the code shows that the
    // callback replaced it.
    im::OptionalError first = im::Error{-1, ""};
    bob->chat().fetchMessageThumbnail(got, [&](const std::shared_ptr<im::Message>&, const im::OptionalError& e) { first = e; });
    runUntilIdle();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->is(im::ErrorCode::DownloadFailed));
    EXPECT_EQ(body->thumbnailDownloadState(), im::DownloadState::Failed);

    // Seeded with an error again: only a callback that reports success can leave it empty.
    im::OptionalError second = im::Error{-1, ""};
    bob->chat().fetchMessageThumbnail(got, [&](const std::shared_ptr<im::Message>&, const im::OptionalError& e) { second = e; });
    runUntilIdle();
    EXPECT_FALSE(second);
    EXPECT_EQ(body->thumbnailDownloadState(), im::DownloadState::Downloaded);
    auto thumb = platform::readFile(body->thumbnailLocalPath());
    ASSERT_TRUE(thumb);
    // The span does not own its bytes, so thumb has to stay alive until decoding is done.
    auto decoded = platform::decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(thumb->data()), thumb->size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 200);
    ASSERT_FALSE(log->progress.empty());
    EXPECT_DOUBLE_EQ(log->progress.back(), 1.0);
    // The delegate hears of each attempt: first with the error, then with an empty one for the
    // success.
    ASSERT_EQ(log->attachmentErrors.size(), 2u);
    EXPECT_TRUE(log->attachmentErrors[0]);
    EXPECT_FALSE(log->attachmentErrors[1]);
    // The store keeps the state for the next load.
    auto stored = bob->chat().conversationForChatter("alice", false)->loadMessage(got->messageId());
    EXPECT_EQ(stored->firstBody()->thumbnailDownloadState(), im::DownloadState::Downloaded);
    // The thumbnail and the full picture have separate states, so fetching one leaves the other
    // untouched.
    EXPECT_EQ(stored->firstBody()->attachmentDownloadState(), im::DownloadState::NotStarted);
}

TEST_F(MessagingTest, ASendThatFailsCanBeResent) {
    auto alice = signIn("alice");
    auto log = watch(alice);
    auto m = sendText(alice, "nobody", "lost");  // no such account
    EXPECT_EQ(m->deliveryState(), im::DeliveryState::Failed);
    EXPECT_EQ(log->count("sendFailed"), 1);
    // The failure is written to the store as well, so it is still known when the message is loaded
    // again.
    EXPECT_EQ(alice->chat().conversationForChatter("nobody", false)->loadMessage(m->messageId())->deliveryState(),
              im::DeliveryState::Failed);

    ASSERT_FALSE(hub->registerAccount("nobody", "pw"));
    alice->chat().resendMessage(m);
    // The state goes back to Delivering within the call itself; the outcome is set on the same
    // message object once the loop has run.
    EXPECT_EQ(m->deliveryState(), im::DeliveryState::Delivering);
    runUntilIdle();
    EXPECT_EQ(m->deliveryState(), im::DeliveryState::Delivered);
    EXPECT_EQ(hub->pendingCount("nobody"), 1u);
}

TEST_F(MessagingTest, ConversationsKeepTheirExtensionAndCanBeRemoved) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    sendText(alice, "bob", "hi");
    auto conv = bob->chat().conversationForChatter("alice", false);
    ASSERT_TRUE(conv->setExt(Value::object({{"groupSubject", "x"}, {"isPublic", true}})));
    // A fresh lookup sees the extension, so it belongs to the stored conversation and not only to
    // the object it was set through.
    EXPECT_EQ(bob->chat().conversationForChatter("alice", false)->ext()["groupSubject"].stringValue(), "x");

    // Removed from the list but keeping its messages, it comes back with them.
    EXPECT_TRUE(bob->chat().removeConversation("alice", false, true));
    EXPECT_TRUE(bob->chat().conversations().empty());
    EXPECT_NE(bob->chat().conversationForChatter("alice", false)->latestMessage(), nullptr);
    // With the second argument true the messages go too, so the next lookup finds none and the
    // unread total falls to zero.
    EXPECT_TRUE(bob->chat().removeConversation("alice", true, false));
    EXPECT_EQ(bob->chat().conversationForChatter("alice", false)->latestMessage(), nullptr);
    EXPECT_EQ(bob->chat().totalUnreadMessagesCount(), 0);
}

TEST_F(MessagingTest, AMessageFromTheServerCannotPointAtLocalFiles) {
    auto bob = signIn("bob");
    auto log = watch(bob);
    // A local path has meaning only on the device that wrote it, so the one in the push must be
    // dropped both from the delivered message and from the stored one.
    Value file = Value::object({{"displayName", "../../secret"}, {"remotePath", ""}, {"localPath", "/etc/passwd"}, {"state", 1}});
    Value body = Value::object({{"kind", 6}, {"file", file}});
    Value message = Value::object({{"id", "../evil"}, {"from", "mallory"}, {"to", "bob"}, {"timestamp", 1},
                                   {"bodies", Value::array({body})}});
    ASSERT_TRUE(hub->inject("bob", im::Push{"message", Value::object({{"message", message}})}));
    // A payload of the wrong type is passed over without an event, so only the first push is
    // counted below.
    ASSERT_TRUE(hub->inject("bob", im::Push{"message", Value::object({{"message", "not a message"}})}));
    runUntilIdle();
    ASSERT_EQ(log->received.size(), 1u);
    EXPECT_EQ(log->received[0]->firstBody()->localPath(), "");
    // The odd id is kept as it came and serves as a plain lookup key in the store.
    auto stored = bob->chat().conversationForChatter("mallory", false)->loadMessage("../evil");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->firstBody()->localPath(), "");
}

// A scripted connection whose end never confirms (a seeding tool signed in
// on the hub directly) does not leave every push it saw queued for the
// account's next real login.
TEST_F(MessagingTest, PushesToALinkThatNeverConfirmsAreNotKept) {
    // Takes pushes and does nothing with them, so the hub gets no confirmation for what it
    // delivers.
    struct Silent : im::HubLink {
        void deliverPush(const im::Push&) override {}
        void linkStateChanged(bool) override {}
    };
    auto alice = signIn("alice");
    // Registered by hand because signIn would connect an ordinary client, which confirms its
    // pushes.
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto link = std::make_shared<Silent>();
    auto connection = hub->attach(link);
    // Speaks to the hub as a client would: attach gives a connection, and login on it makes bob
    // online before alice sends.
    ASSERT_FALSE(hub->handle(connection, {"login", platform::Value::object({{"username", "bob"}, {"password", "bob-pw"}})}).error);
    sendText(alice, "bob", "seen by the tool");
    ASSERT_FALSE(hub->handle(connection, {"logoff", platform::Value::object()}).error);
    hub->detach(connection);
    // The push was handed to a live connection, so it is not queued again when that connection
    // logs off and detaches.
    EXPECT_EQ(hub->pendingCount("bob"), 0u);
    // Away from every connection, a message is kept as before.
    sendText(alice, "bob", "kept");
    EXPECT_EQ(hub->pendingCount("bob"), 1u);
}
