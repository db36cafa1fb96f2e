// Opening a chat whose conversation holds 10,000 messages: the screen is
// made, pushed, loads its latest 20 (the store's query, the message models,
// the time rows) on its queue, installs them and lays out the table. Goal:
// under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/chat/screen/kq_chat_view_controller.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

namespace im = platform::im;

constexpr int kMessages = 10000;

// A home of its own with Anna signed in and 10,000 messages from Ben.
struct ChatWorld {
    std::string home;
    std::shared_ptr<im::Hub> hub = im::Hub::create();
    std::shared_ptr<im::Client> client;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());

    ChatWorld() {
        home = (std::filesystem::temp_directory_path() / ("vimbo-chat-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(home);
        platform::Sandbox::setHome(home);
        hub->registerAccount("anna", "pw");
        hub->registerAccount("ben", "pw");
        client = im::Client::create(im::HubTransport::create(hub));
        im::Client::setShared(client);
        bool done = false;
        client->account().login("anna", "pw", [&](const platform::Value&, const im::OptionalError&) { done = true; });
        platform::RunLoop::main().runUntil([&] { return done; }, 10);
        const long long start = 1'700'000'000'000LL;
        for (int i = 0; i < kMessages; ++i) {
            auto m = im::Message::create("anna", {im::MessageBody::text("第" + std::to_string(i) + "条 [:D] hello")});
            m->setFrom("ben");
            m->setConversationChatter("ben");
            m->setTimestamp(start + i * 45'000LL);
            m->setIsRead(true);
            client->chat().insertMessage(m);
        }
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    ~ChatWorld() {
        window->setRootViewController(nullptr);
        im::Client::setShared(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

void BM_OpenChatOnTenThousandMessages(benchmark::State& state) {
    static ChatWorld world;
    for (auto _ : state) {
        auto screen = KQ_ChatViewController::initWithChatter("ben", false);
        world.navigation->pushViewController(screen, false);
        // The load's hand-back, then the table laid out with its rows.
        platform::RunLoop::main().runUntil([&] { return !screen->dataSource().empty(); }, 10);
        screen->view()->layoutIfNeeded();
        screen->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(screen->dataSource().size());
        state.PauseTiming();
        world.navigation->popViewController(false);
        platform::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChatOnTenThousandMessages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
