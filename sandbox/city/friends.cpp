// Friend links between residents, each direction with its own remark.
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Stores friendship as directed rows: a mutual link is two of them, one per owner, so each side
// has its own remark. The installer gets the schema and a seed that turns sample accounts into
// resident ids, so the residents must be in place before the seed can add anything.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS friends (
    owner_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    friend_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    remark TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (owner_id, friend_id)
);
)";

// Owner, friend, the owner's remark for the friend.
struct SampleLink {
    const char* owner;
    const char* friendAccount;
    const char* remark;
};
// Six rows cover the three pairs of three accounts in both directions.
constexpr SampleLink kSampleLinks[] = {
    {"10001", "10002", "远哥"}, {"10002", "10001", "小林"}, {"10001", "10003", "陈老师"},
    {"10003", "10001", ""},     {"10002", "10003", "默默"}, {"10003", "10002", "周师傅"},
};

void seedFriends(Context& context) {
    for (const auto& link : kSampleLinks) {
        auto owner = residentByAccount(context.db, link.owner);
        auto other = residentByAccount(context.db, link.friendAccount);
        if (!owner || !other) continue;
        // The owner and friend pair is the primary key, so a repeated link replaces the remark
        // instead of failing.
        context.db.run("INSERT OR REPLACE INTO friends (owner_id, friend_id, remark) VALUES (?, ?, ?)",
                       {owner->id, other->id, std::string(link.remark)});
    }
}

}  // namespace

void installFriends(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedFriends);
}

}  // namespace sandbox::city
