// Benchmarks of the application's encipherment helpers as callers use them:
// SecKeyWrapper::encrypt of a 4 KB text (header walk, key import and one
// block per 117 bytes on every call) and XBase64 round trips of 64 KB,
// followed by the same work done with OpenSSL's EVP calls, side by side in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/common/sec_key_wrapper.h"
#include "app/common/xbase64.h"
#include "bench/openssl_timing.h"

namespace {

using platform::Bytes;

benchtool::CryptoInputs& inputs() {
    static benchtool::CryptoInputs in;
    return in;
}

// The Base64 text as servers and settings files tend to carry it: 76-column
// lines.
const std::string& wrappedText64k() {
    static const std::string text = [] {
        std::string flat = XBase64::base64EncodedString(inputs().data64k);
        std::string wrapped;
        for (std::size_t at = 0; at < flat.size(); at += 76) wrapped += flat.substr(at, 76) + "\r\n";
        return wrapped;
    }();
    return text;
}

std::size_t encrypt4k() {
    auto cipher = SecKeyWrapper::encrypt(inputs().text4k, inputs().publicDER);
    return cipher ? cipher->size() : 0;
}

void BM_SecKeyEncrypt4KB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(encrypt4k());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_SecKeyEncrypt4KB)->Unit(benchmark::kMicrosecond);

// A typical wallet envelope: one short form, one block.
void BM_SecKeyEncryptShortForm(benchmark::State& state) {
    std::span<const std::uint8_t> form(inputs().text4k.data(), 64);
    for (auto _ : state) benchmark::DoNotOptimize(SecKeyWrapper::encrypt(form, inputs().publicDER));
}
BENCHMARK(BM_SecKeyEncryptShortForm)->Unit(benchmark::kMicrosecond);

void BM_SecKeyStripHeader(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SecKeyWrapper::stripPublicKeyHeader(inputs().publicDER));
}
BENCHMARK(BM_SecKeyStripHeader);

void BM_XBase64Encode64KB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(XBase64::base64EncodedString(inputs().data64k));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_XBase64Encode64KB)->Unit(benchmark::kMicrosecond);

void BM_XBase64Decode64KB(benchmark::State& state) {
    std::string text = XBase64::base64EncodedString(inputs().data64k);
    for (auto _ : state) benchmark::DoNotOptimize(XBase64::dataFromBase64String(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_XBase64Decode64KB)->Unit(benchmark::kMicrosecond);

void BM_XBase64DecodeWrapped64KB(benchmark::State& state) {
    const std::string& text = wrappedText64k();
    for (auto _ : state) benchmark::DoNotOptimize(XBase64::dataFromBase64String(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_XBase64DecodeWrapped64KB)->Unit(benchmark::kMicrosecond);

void BM_XBase64RoundTrip64KB(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            XBase64::dataFromBase64String(XBase64::base64EncodedString(inputs().data64k)).size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_XBase64RoundTrip64KB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchtool::makeCryptoInputs(inputs())) {
        std::fprintf(stderr, "could not generate the benchmark's RSA key\n");
        return 1;
    }
    // A wrong result would make every timing meaningless; check once first.
    if (encrypt4k() != (inputs().text4k.size() + 116) / 117 * 128 ||
        XBase64::dataFromBase64String(wrappedText64k()) != inputs().data64k) {
        std::fprintf(stderr, "SecKeyWrapper or XBase64 gave a wrong result\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    benchtool::OurWork ours;
    ours.cipherBlockSize = 128;
    ours.importsKeyPerCall = true;
    ours.encipherText = encrypt4k;
    ours.base64Encode = [](const Bytes& data) { return XBase64::base64EncodedString(data); };
    ours.base64Decode = [](const std::string& text) { return std::optional<Bytes>(XBase64::dataFromBase64String(text)); };
    benchtool::compareWithEvp(inputs(), ours);
    return 0;
}
