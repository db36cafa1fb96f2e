// The tables of reader news posts ("爆料") with their first sample posts
// (their operations are in hot_news.cpp) and the first market headlines
// (their operations are in headlines.cpp): what the home page's cards read.
// The residents' status messages, which its notice badge counts, are in
// status_messages.cpp.
#include <string>

#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hot_news (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    resident_id INTEGER NOT NULL,
    content TEXT NOT NULL,
    picture TEXT NOT NULL DEFAULT '',
    created TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hot_news_praises (
    news_id INTEGER NOT NULL,
    resident_id INTEGER NOT NULL,
    PRIMARY KEY (news_id, resident_id)
);
CREATE TABLE IF NOT EXISTS hot_news_comments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    news_id INTEGER NOT NULL,
    resident_id INTEGER NOT NULL,
    content TEXT NOT NULL,
    origin TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS headlines (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type TEXT NOT NULL,
    title TEXT NOT NULL,
    picture TEXT NOT NULL DEFAULT '',
    created TEXT NOT NULL
);
)";


void seedNews(Context& context) {
    auto& db = context.db;
    auto poster = residentByAccount(db, "10002");
    auto other = residentByAccount(db, "10003");
    if (!poster || !other) return;
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, ?, ?)",
           {other->id, "北门菜市场今天有新鲜荔枝", storedSamplePicture(context, "market_stall"), "2026-12-16 09:12"});
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, ?, ?)",
           {poster->id, "澄岚路口积水，绕行东侧@$^%$#注意安全", storedSamplePicture(context, "flooded_crossing"), "2026-12-17 08:30"});
    db.run("INSERT INTO headlines (type, title, picture, created) VALUES ('2', ?, ?, ?)",
           {"周末旧物市集", storedSamplePicture(context, "market_stall"), "2026-12-15 10:00"});
    db.run("INSERT INTO headlines (type, title, picture, created) VALUES ('2', ?, ?, ?)",
           {"冬季果蔬直供", storedSamplePicture(context, "market_stall"), "2026-12-16 10:00"});
}

}  // namespace

void installNews(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedNews);
}

}  // namespace sandbox::city
