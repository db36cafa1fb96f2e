// Pinyin and index sections of 5,000 contact names (Chinese names of two or
// three characters, some Latin ones and some with digits or symbols), as the
// blacklist and contact lists sort them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "app/contacts/settings/kq_black_list_view_controller.h"

namespace {

// The list is built on the first call and lives in a static, so the three benchmarks below work on
// the same 5,000 names by reference.
const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        const char* surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴", "沈", "曾"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛"};
        const char* others[] = {"Tom", "alice_w", "8号楼王姐", "！管理员", "Zoe", "😀小明"};
        std::vector<std::string> out;
        for (int i = 0; out.size() < 5000; ++i) {
            // Each tenth entry is a Latin or symbol name with its index appended, which keeps
            // these entries distinct: i = 9 takes others[3] and gives "！管理员9".
            if (i % 10 == 9) {
                out.push_back(std::string(others[i % 6]) + std::to_string(i));
                continue;
            }
            std::string name = surnames[i % 12];
            name += given[i % 15];
            // A third character joins when i divides by 3: i = 3 gives 赵 + 敏 + 芳 (given[3], then
            // given[1]), while i = 4 stays at two.
            if (i % 3 == 0) name += given[(i / 3) % 15];
            out.push_back(name);
        }
        return out;
    }();
    return list;
}

void BM_PinyinOf5000Names(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t total = 0;
        // The sizes are summed and handed to DoNotOptimize so that the conversions cannot be
        // dropped as unused.
        for (const auto& name : names()) total += ChineseToPinyin::pinyinFromChineseString(name)->size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PinyinOf5000Names)->Unit(benchmark::kMillisecond);

void BM_SectionsOf5000Names(benchmark::State& state) {
    // One screen serves the whole run, so its construction stays out of the timing.
    KQ_BlackListViewController screen;
    for (auto _ : state) {
        auto sections = screen.sortDataArray(names());
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_SectionsOf5000Names)->Unit(benchmark::kMillisecond);

void BM_SectionTitlesOf5000Names(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t hashes = 0;
        // The comparison adds 1 for a name filed under "#" and 0 otherwise.
        for (const auto& name : names()) hashes += ChineseToPinyin::sortSectionTitle(name) == "#";
        benchmark::DoNotOptimize(hashes);
    }
}
BENCHMARK(BM_SectionTitlesOf5000Names)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
