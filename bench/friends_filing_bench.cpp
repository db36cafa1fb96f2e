// Benchmarks of filing 2,000 messaging buddies into index sections: the
// choosers' filing (a contact-store read per buddy, the display name's
// index letter, the order by account) and the friends list's (pinyin of
// the placement and display names), half of the buddies with a stored
// profile under a Chinese name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "app/contacts/friends/kq_contacts_view_controller.h"
#include "bench/bench_home.h"

namespace im = platform::im;

namespace {

struct FilingBenchHome : benchtool::BenchHome {
    std::vector<im::Buddy> buddies;
    FilingBenchHome() {
        UserInfo user;
        user.userid = "1";
        user.useraccount = "10001";
        UserUtils::setUserInfo(user);
        std::vector<ChatModel> rows;
        const char* names[] = {"周远", "陈默", "林晓", "王五", "赵一鸣", "Bob", "alice", "😀"};
        for (int i = 0; i < 2000; ++i) {
            const std::string account = std::to_string(20000 + i);
            buddies.push_back(im::Buddy::withUsername(account));
            if (i % 2 == 0) {
                ChatModel row;
                row.user_account = account;
                row.username = std::string(names[i % 8]) + std::to_string(i);
                row.remark = i % 6 == 0 ? "同事" : "";
                row.groupid = "0";
                rows.push_back(row);
            }
        }
        // The remark file the login downloads; the store never makes it.
        const auto folder = std::filesystem::path(path) / "Library" / "chatstore";
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        if (sqlite3_open((folder / "1.db").c_str(), &db) == SQLITE_OK)
            sqlite3_exec(db,
                         "CREATE TABLE remarkData(user_account varchar, user_name varchar, user_remark varchar, "
                         "group_id varchar, image varchar)",
                         nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ChatDBManager::getChatDBManager().initDB();
        ChatDBManager::getChatDBManager().insertWithChatModelData(rows);
    }
};

FilingBenchHome& filingHome() {
    static FilingBenchHome home;
    return home;
}

void BM_ChooserFiles2000Buddies(benchmark::State& state) {
    auto& home = filingHome();
    auto chooser = std::make_shared<KQ_ChooseViewController>();
    chooser->useDisplayNameFiling();
    for (auto _ : state) benchmark::DoNotOptimize(chooser->sortRecords(home.buddies));
}
BENCHMARK(BM_ChooserFiles2000Buddies)->Unit(benchmark::kMillisecond);

void BM_FriendsListFiles2000Buddies(benchmark::State& state) {
    auto& home = filingHome();
    auto screen = std::make_shared<KQ_ContactsViewController>();
    for (auto _ : state) benchmark::DoNotOptimize(screen->sortDataArray(home.buddies));
}
BENCHMARK(BM_FriendsListFiles2000Buddies)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
