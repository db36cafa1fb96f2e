// Benchmarks of the text parsers whose cost must stay linear in their input:
// the log redactor over a large reply holding registered secrets, and the
// page-title reader over a title of many "&". Each runs at two sizes, so a
// time that grows faster than the size shows at once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/log/redactor.h"
#include "platform/ui/html_title.h"

namespace {

// A JSON-ish reply of `bytes` bytes with the secret in every row.
std::string replyWithSecrets(std::size_t bytes, const std::string& secret) {
    std::string text;
    text.reserve(bytes + 64);
    for (int row = 0; text.size() < bytes; ++row)
        text += "{\"row\":" + std::to_string(row) + ",\"note\":\"" + secret + " seen at 5%21 ok\"},";
    return text;
}

void BM_RedactRegisteredSecrets(benchmark::State& state) {
    platform::Redactor redactor;
    const std::string secret = "tok-5f1c9a7e2b";
    redactor.registerSecret(secret);
    redactor.registerSecret("p@ss word");
    const std::string text = replyWithSecrets(static_cast<std::size_t>(state.range(0)), secret);
    for (auto _ : state) benchmark::DoNotOptimize(redactor.redact(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RedactRegisteredSecrets)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_TitleOfManyAmpersands(benchmark::State& state) {
    const std::string html = "<title>" + std::string(static_cast<std::size_t>(state.range(0)), '&') + "</title>";
    for (auto _ : state) benchmark::DoNotOptimize(ui::htmlTitle(html));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TitleOfManyAmpersands)->Arg(32000)->Arg(320000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
