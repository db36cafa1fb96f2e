// Benchmarks of matching a phone book of 5,000 contacts against the city's
// residents: the first visit (every number to send, the cache seeded, a
// reply of 1,500 residents matched and stored in one batch, the list filed
// into sections) and a later visit (the cache read, nothing to send, the
// list filed). A fifth of the contacts have a second number, names are
// Chinese and Latin.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/address_book/address_book_matching.h"
#include "app/contacts/chat_db_manager.h"
#include "bench/bench_home.h"
#include "platform/log/log.h"

namespace {

struct MatchingBenchHome : benchtool::BenchHome {
    std::vector<platform::PhoneContact> contacts;
    std::vector<PhoneListRequests::Entry> reply;
    MatchingBenchHome() {
        UserInfo user;
        user.userid = "1";
        user.useraccount = "10001";
        UserUtils::setUserInfo(user);
        // The remark file the login downloads; the store never makes it.
        const auto folder = std::filesystem::path(path) / "Library" / "chatstore";
        std::filesystem::create_directories(folder);
        exec((folder / "1.db").string(),
             "CREATE TABLE remarkData(user_account varchar, user_name varchar, user_remark varchar, "
             "group_id varchar, image varchar)");
        ChatDBManager::getChatDBManager().initDB();
        const char* names[] = {"周远", "陈默", "林晓", "王阿姨", "赵一鸣", "Bob", "alice", "Tom+Jerry"};
        for (int i = 0; i < 5000; ++i) {
            platform::PhoneContact c;
            c.recordId = std::to_string(i + 1);
            c.name = std::string(names[i % 8]) + std::to_string(i);
            c.allNumbers.push_back("139" + std::to_string(10000000 + i));
            if (i % 5 == 0) c.allNumbers.push_back("138" + std::to_string(10000000 + i));
            c.primaryNumber = c.allNumbers.front();
            contacts.push_back(std::move(c));
        }
        for (int i = 0; i < 5000; i += 10) {
            reply.push_back({"139" + std::to_string(10000000 + i), "acc" + std::to_string(i), i % 20 ? "2" : "3"});
            reply.push_back({"138" + std::to_string(10000000 + i), "acc" + std::to_string(i), "2"});
            reply.push_back({"137" + std::to_string(10000000 + i), "nobody", "2"});
        }
    }
    static void exec(const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    void emptyCache() { exec(ChatDBManager::getChatDBManager().getAddressBookUrl(), "DELETE FROM addressBook_Table"); }
};

MatchingBenchHome& matchingHome() {
    static MatchingBenchHome home;
    return home;
}

void BM_FirstVisitMatches5000Contacts(benchmark::State& state) {
    auto& home = matchingHome();
    auto quiet = platform::silenceLog();
    for (auto _ : state) {
        state.PauseTiming();
        home.emptyCache();
        auto working = home.contacts;
        state.ResumeTiming();
        benchmark::DoNotOptimize(AddressBookMatching::requestPhones(working));
        AddressBookMatching::storeMatches(working, home.reply);
        auto sections = AddressBookMatching::sections(AddressBookMatching::listedRows(home.contacts));
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_FirstVisitMatches5000Contacts)->Unit(benchmark::kMillisecond);

void BM_LaterVisitLists5000CachedContacts(benchmark::State& state) {
    auto& home = matchingHome();
    auto quiet = platform::silenceLog();
    home.emptyCache();
    auto seeded = home.contacts;
    AddressBookMatching::storeMatches(seeded, home.reply);
    for (auto _ : state) {
        auto working = home.contacts;
        const auto phones = AddressBookMatching::requestPhones(working);
        if (!phones.empty()) state.SkipWithError("a later visit sent numbers");
        auto sections = AddressBookMatching::sections(AddressBookMatching::listedRows(home.contacts));
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_LaterVisitLists5000CachedContacts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
