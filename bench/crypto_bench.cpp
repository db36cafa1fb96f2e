// Benchmarks of the crypto layer: RSA (PKCS#1 v1.5) encipherment of a 4 KB
// text in 117-byte blocks and Base64 round trips of 64 KB, followed by the
// same work done with OpenSSL's EVP calls, side by side in this process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/openssl_timing.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/rsa_public_key.h"

namespace {

using benchtool::kBlock;
using platform::Bytes;

// One instance, returned by inputs(), carries the raw material and the parsed key to the
// benchmarks and to the comparison main runs after them. The key is parsed once, so the
// encipherment timings leave parsing out.
struct Inputs : benchtool::CryptoInputs {
    std::optional<platform::RsaPublicKey> key;
};

Inputs& inputs() {
    static Inputs in;
    return in;
}

// Has to succeed before anything is timed: encipher4k and BM_RsaEncryptOneBlock dereference the
// key without checking it.
bool prepare() {
    Inputs& in = inputs();
    if (!benchtool::makeCryptoInputs(in)) return false;
    in.key = platform::RsaPublicKey::fromDER(in.publicDER);
    return in.key.has_value();
}

// The whole 4 KB text, block by block, as the application sends it.
std::size_t encipher4k() {
    const Inputs& in = inputs();
    std::size_t total = 0;
    // PKCS#1 v1.5 padding takes at least 11 bytes, so a 128-byte modulus leaves 117 for text.
    // 4,096 bytes make 36 blocks: 35 full ones reach offset 4,095 and the last carries a single
    // byte.
    for (std::size_t at = 0; at < in.text4k.size(); at += kBlock) {
        std::size_t n = std::min(kBlock, in.text4k.size() - at);
        auto block = in.key->encryptPKCS1(std::span(in.text4k).subspan(at, n));
        // A refused block ends the run, so that a failure is never timed as a quick success.
        if (!block) std::abort();
        total += block->size();
    }
    return total;
}

bool base64RoundTrip() {
    std::string encoded = platform::base64Encode(inputs().data64k);
    auto decoded = platform::base64Decode(encoded);
    // Compares lengths only, which keeps the check's own cost out of the timing.
    return decoded && decoded->size() == inputs().data64k.size();
}

void BM_RsaEncipher4KB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(encipher4k());
    // Throughput counts the plain text, not the longer cipher text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_RsaEncipher4KB)->Unit(benchmark::kMicrosecond);

void BM_RsaEncryptOneBlock(benchmark::State& state) {
    std::span<const std::uint8_t> block(inputs().text4k.data(), kBlock);
    for (auto _ : state) benchmark::DoNotOptimize(inputs().key->encryptPKCS1(block));
}
BENCHMARK(BM_RsaEncryptOneBlock)->Unit(benchmark::kMicrosecond);

void BM_RsaParseKey(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::RsaPublicKey::fromDER(inputs().publicDER));
}
BENCHMARK(BM_RsaParseKey)->Unit(benchmark::kMicrosecond);

void BM_Base64Encode64KB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::base64Encode(inputs().data64k));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_Base64Encode64KB)->Unit(benchmark::kMicrosecond);

void BM_Base64RoundTrip64KB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(base64RoundTrip());
    // The 64 KB count once per iteration, although they are both encoded and decoded.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_Base64RoundTrip64KB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!prepare()) {
        std::fprintf(stderr, "could not generate the benchmark's RSA key\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; whatever is left is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison calls the same functions as the benchmarks above, on the same inputs. It runs
    // after them whatever benchmark filter was given.
    benchtool::OurWork ours;
    ours.cipherBlockSize = inputs().key->sizeInBytes();
    ours.encipherText = [] { return encipher4k(); };
    ours.base64Encode = [](const Bytes& data) { return platform::base64Encode(data); };
    ours.base64Decode = [](const std::string& text) { return platform::base64Decode(text); };
    benchtool::compareWithEvp(inputs(), ours);
    return 0;
}
