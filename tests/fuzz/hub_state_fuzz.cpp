// The messaging hub's state as it reads it back at start: any stored
// records (accounts' relations, groups, queued pushes, counters) restore
// without failing; only well-named accounts and groups stored under their
// own id come back, and the hub then answers on them and removes them.
// Input: four JSON texts cut at bytes 0x01 (accounts by name, groups by id,
// queues by account, counters).
#include <map>

#include "platform/messaging/hub.h"
#include "platform/messaging/hub_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using platform::Value;
namespace im = platform::im;

class MemoryStore : public im::HubStore {
public:
    explicit MemoryStore(im::HubSnapshot snapshot) : snapshot_(std::move(snapshot)) {}
    bool load(im::HubSnapshot& snapshot, std::string*) override {
        snapshot = snapshot_;
        return true;
    }
    bool save(const im::HubChanges&) override { return true; }

private:
    im::HubSnapshot snapshot_;
};

Value json(std::string_view text) { return Value::parseJSON(text).value_or(Value()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::parts(data, size, 4);
    const Value accounts = json(parts[0]), groups = json(parts[1]), queues = json(parts[2]);
    im::HubSnapshot snapshot;
    for (const auto& [name, record] : accounts.members())
        snapshot.accounts[name] = im::HubAccountRecord{{1, 2, 3}, {4, 5, 6}, record};
    for (const auto& [id, record] : groups.members()) snapshot.groups[id] = record;
    for (const auto& [name, list] : queues.members()) {
        auto& queue = snapshot.queues[name];
        for (const auto& push : list.items())
            queue.push_back(im::Push{push["event"].stringValue(), push["payload"],
                                     static_cast<std::uint64_t>(push["seq"].integerValue())});
    }
    snapshot.counters = json(parts[3]);

    const auto stored = snapshot;
    auto hub = im::Hub::create(std::make_shared<MemoryStore>(std::move(snapshot)));
    FUZZ_CHECK(hub);
    for (const auto& name : hub->accounts()) {
        FUZZ_CHECK(stored.accounts.count(name));
        (void)hub->pendingCount(name);
    }
    for (const auto& [id, record] : stored.groups)
        if (auto group = hub->group(id)) FUZZ_CHECK(group->groupId == id);
    for (const auto& name : hub->accounts()) FUZZ_CHECK(hub->removeAccount(name));
    FUZZ_CHECK(hub->accounts().empty());
    return 0;
}
