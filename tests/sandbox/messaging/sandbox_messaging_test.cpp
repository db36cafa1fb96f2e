#include <gtest/gtest.h>

#include "platform/messaging/hub.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace im = platform::im;

// The sandbox keeps its hub beside its state: a restart keeps what waits for
// a resident, a reset starts both over.
TEST(SandboxMessaging, ARestartKeepsTheQueueAndAResetStartsItOver) {
    SandboxHome home;
    const std::string data = home.file("sandbox");
    // What a fresh sandbox holds for the resident (the chat history waiting
    // at the first login).
    std::size_t seeded = 0;
    {
        SandboxServer server(data);
        ASSERT_TRUE(server.started());
        auto& hub = *server.sandbox().hub();
        ASSERT_TRUE(hub.hasAccount("10002"));
        seeded = hub.pendingCount("10002");
        ASSERT_TRUE(hub.inject("10002", im::Push{"buddyRequest", platform::Value::object({{"from", "10001"}})}));
        EXPECT_EQ(hub.pendingCount("10002"), seeded + 1);
    }
    {
        SandboxServer server(data);
        ASSERT_TRUE(server.started());
        EXPECT_EQ(server.sandbox().hub()->pendingCount("10002"), seeded + 1);
    }
    {
        SandboxServer server(data, true);
        ASSERT_TRUE(server.started());
        auto& hub = *server.sandbox().hub();
        EXPECT_EQ(hub.pendingCount("10002"), seeded);
        EXPECT_TRUE(hub.hasAccount("10002")) << "the fresh seed makes the residents' accounts again";
    }
}
