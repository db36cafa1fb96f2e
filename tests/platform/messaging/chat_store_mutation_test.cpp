#include <gtest/gtest.h>

#include <thread>

#include "platform/messaging/chat_store.h"
#include "platform/messaging/message.h"
#include "tests/support/sandbox_home.h"

namespace {

namespace im = platform::im;

// A worker acknowledging a message while the main thread writes its
// extension: each change is read, made and written as one step, so neither
// undoes the other.
TEST(ChatStoreMutation, ChangesFromTwoThreadsBothStay) {
    SandboxHome home;
    auto store = im::ChatStore::open(home.file("Library/store"));
    ASSERT_TRUE(store);
    auto message = im::Message::create("anna", {im::MessageBody::text("hi")});
    message->setMessageId("m1");
    message->setFrom("ben");
    message->setConversationChatter("ben");
    message->setExt(platform::Value::object());
    ASSERT_TRUE(store->insertMessage(*message));
    constexpr int kRounds = 200;
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i)
            store->mutateMessage("m1", [&](im::Message& m) {
                auto ext = m.ext();
                ext.set("worker" + std::to_string(i), true);
                m.setExt(ext);
            });
    });
    for (int i = 0; i < kRounds; ++i)
        store->mutateMessage("m1", [&](im::Message& m) {
            auto ext = m.ext();
            ext.set("main" + std::to_string(i), true);
            m.setExt(ext);
        });
    worker.join();
    EXPECT_EQ(store->message("m1")->ext().count(), static_cast<std::size_t>(2 * kRounds));
    EXPECT_FALSE(store->mutateMessage("gone", [](im::Message&) {}));
}

}  // namespace
