// Benchmarks of the conversation lists: the realtime search over 10,000
// conversations keyed by their partner (the filtering pass alone, and the
// whole road from the request through the search queue to the answer), and
// the message home's list rebuilt from a messaging store of 500
// conversations (the filter file, the latest messages, the order) with its
// visible rows drawn.
#include <benchmark/benchmark.h>

#include <any>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


#include "app/chat/conversations/conversation_list.h"
#include "app/chat/conversations/kq_v_message_view_controller.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "bench/bench_home.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/table_view.h"

namespace im = platform::im;

namespace {

// A home of its own, removed at the end.
RealtimeSearchUtil::Source conversations(int count) {
    std::vector<std::shared_ptr<im::Conversation>> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_shared<im::Conversation>("user" + std::to_string(100000 + i * 7), i % 5 == 0,
                                                          std::weak_ptr<im::ChatStore>(),
                                                          std::weak_ptr<im::ConversationObserver>()));
    return RealtimeSearchUtil::sourceOf(list);
}

std::optional<std::string> partner(const std::any& element) {
    if (const auto* c = std::any_cast<std::shared_ptr<im::Conversation>>(&element)) return (*c)->chatter();
    return std::nullopt;
}

void BM_RealtimeSearchFilter10000(benchmark::State& state) {
    const auto source = conversations(10000);
    std::size_t found = 0;
    for (auto _ : state) {
        auto results = RealtimeSearchUtil::filter(source, "USER1007", partner);
        found = results->size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_RealtimeSearchFilter10000)->Unit(benchmark::kMicrosecond);

// A keystroke's whole road: the hand-over thread, the serial queue, the
// answer to the block.
void BM_RealtimeSearchRequest10000(benchmark::State& state) {
    const auto source = conversations(10000);
    std::mutex mutex;
    std::condition_variable answered;
    int answers = 0;
    auto block = [&](const RealtimeSearchUtil::Source&) {
        std::lock_guard lock(mutex);
        ++answers;
        answered.notify_all();
    };
    for (auto _ : state) {
        int before;
        {
            std::lock_guard lock(mutex);
            before = answers;
        }
        RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(source, std::string("user10"), partner, block);
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return answers > before; });
    }
    // Nothing may answer into this frame once it has gone.
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(source, std::string("zz"), partner,
                                                               [](const RealtimeSearchUtil::Source&) {});
}
BENCHMARK(BM_RealtimeSearchRequest10000)->Unit(benchmark::kMicrosecond);

struct MessagingStore {
    std::shared_ptr<im::Hub> hub = im::Hub::create();
    std::shared_ptr<im::Client> client;
    explicit MessagingStore(int conversations) {
        hub->registerAccount("me", "pw");
        client = im::Client::create(im::HubTransport::create(hub));
        im::Client::setShared(client);
        bool done = false;
        client->account().login("me", "pw", [&](const platform::Value&, const im::OptionalError&) { done = true; });
        platform::RunLoop::main().runUntil([&] { return done; }, 10);
        for (int i = 0; i < conversations; ++i) {
            const std::string chatter = "user" + std::to_string(i);
            auto m = im::Message::create("me", {im::MessageBody::text("第 " + std::to_string(i) + " 条")});
            m->setFrom(chatter);
            m->setConversationChatter(chatter);
            m->setTimestamp(1'700'000'000'000LL + (i * 7919) % 100000);
            client->chat().insertMessage(m);
        }
        platform::RunLoop::main().runUntilIdle();
    }
    ~MessagingStore() { im::Client::setShared(nullptr); }
};

void BM_ConversationListLoad500(benchmark::State& state) {
    benchtool::BenchHome home;
    MessagingStore store(500);
    std::size_t listed = 0;
    for (auto _ : state) {
        auto list = ConversationList::loadDataSource(*store.client);
        listed = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["conversations"] = static_cast<double>(listed);
}
BENCHMARK(BM_ConversationListLoad500)->Unit(benchmark::kMillisecond);

// refreshDataSource as a chat event runs it: the list and the visible rows.
void BM_MessageHomeRefresh500(benchmark::State& state) {
    benchtool::BenchHome home;
    MessagingStore store(500);
    auto screen = std::make_shared<KQ_VMessageViewController>();
    auto table = screen->tableView();
    table->setFrame(ui::Rect(0, 0, 320, 504));
    for (auto _ : state) {
        screen->refreshDataSource();
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(screen->dataSource().size());
}
BENCHMARK(BM_MessageHomeRefresh500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
