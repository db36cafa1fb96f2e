// Shared by the crypto benchmarks: the inputs they encipher and encode, and
// the timing of the same work done by the openssl command, one process per
// step, for a rough comparison.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/crypto/bytes.h"
#include "platform/crypto/openssl_handles.h"

extern char** environ;

namespace benchtool {

using platform::Bytes;
using Clock = std::chrono::steady_clock;

// Plain bytes per RSA block, as the application enciphers them.
inline constexpr std::size_t kBlock = 117;

struct CryptoInputs {
    platform::EvpPkeyPtr privateKey;  // 1024-bit RSA
    Bytes publicDER;                  // SubjectPublicKeyInfo
    std::string publicPEM;
    Bytes text4k;   // readable text, 4096 bytes
    Bytes data64k;  // pseudo-random bytes, 64 KiB
};

// False when the key cannot be generated.
inline bool makeCryptoInputs(CryptoInputs& in) {
    in.privateKey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024)));
    if (!in.privateKey) return false;
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(in.privateKey.get(), &der);
    if (n <= 0) return false;
    in.publicDER.assign(der, der + n);
    OPENSSL_free(der);
    platform::BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), in.privateKey.get()) != 1) return false;
    char* pem = nullptr;
    long pemLength = BIO_get_mem_data(bio.get(), &pem);
    in.publicPEM.assign(pem, static_cast<std::size_t>(pemLength));
    std::string text;
    while (text.size() < 4096) text += "Vimbo city services: bus lines, parking, permits and payments. ";
    text.resize(4096);
    in.text4k.assign(text.begin(), text.end());
    in.data64k.resize(64 * 1024);
    std::uint32_t state = 2463534242u;
    for (auto& b : in.data64k) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state);
    }
    return true;
}

inline std::optional<std::string> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Runs a program with no shell in between, output discarded; true on exit 0.
inline bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline constexpr double kFailed = -1;

// Median wall time of a few repetitions, in seconds; kFailed if any failed.
inline double medianSeconds(int repetitions, const std::function<bool()>& work) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        if (!work()) return kFailed;
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline bool writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

inline std::optional<Bytes> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void printRow(const char* what, double ours, double theirs, double theirsStartup) {
    std::printf("%-34s ours %10.1f us   openssl %10.1f us   ratio ours/openssl %.5f\n", what, ours * 1e6, theirs * 1e6,
                ours / theirs);
    double compute = theirs - theirsStartup;
    if (compute > 0)
        std::printf("%-34s openssl less process start-up %10.1f us   ratio ours/that %.4f\n", "", compute * 1e6,
                    ours / compute);
    else
        std::printf("%-34s openssl's time is all process start-up; no start-up-free ratio\n", "");
}

// Our side of the comparison.
struct OurWork {
    std::size_t cipherBlockSize = 0;                           // bytes per RSA block
    std::function<std::size_t()> encipherText;                 // all of text4k: cipher bytes, 0 on failure
    std::function<std::string(const Bytes&)> base64Encode;     // one line
    std::function<std::optional<Bytes>(const std::string&)> base64Decode;
};

// Times the openssl command enciphering text4k one process per 117-byte
// block (pkeyutl, PKCS#1 v1.5) and Base64-encoding and decoding data64k
// (one process each way), checks that its output agrees with ours in size
// and content, and prints both times with their ratio.
inline void compareWithOpensslCommand(const CryptoInputs& in, const OurWork& ours, const char* tempPrefix) {
    std::printf("\n== Comparison with the openssl command ==\n");
#if defined(__SANITIZE_ADDRESS__)
    std::printf("note: this build has AddressSanitizer on; our timings are inflated. Build without\n"
                "      -DVIMBO_SANITIZE=ON for representative numbers.\n");
#endif
    auto openssl = findOnPath("openssl");
    if (!openssl) {
        std::printf("openssl command not found on PATH: comparison skipped.\n");
        return;
    }
    std::string pattern = std::string("/tmp/") + tempPrefix + ".XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::printf("cannot create a temporary folder: comparison skipped.\n");
        return;
    }
    std::filesystem::path dir = pattern;

    // Start-up: a command that does no work at all.
    auto startup = medianSeconds(9, [&] { return run({*openssl, "version"}); });
    if (startup == kFailed) {
        std::printf("`openssl version` failed: comparison skipped.\n");
        std::filesystem::remove_all(dir);
        return;
    }
    std::printf("openssl process start-up (`openssl version`): %.1f us per run.\n", startup * 1e6);
    std::printf("Each openssl step below is a new process, so start-up dominates its time;\n"
                "the second line of each row subtracts the measured start-up for a rough\n"
                "computation-only figure.\n\n");

    // RSA: one pkeyutl process per 117-byte block.
    bool rsaOk = writeFile(dir / "key.pem", in.publicPEM.data(), in.publicPEM.size());
    std::vector<std::filesystem::path> blocks;
    for (std::size_t at = 0; rsaOk && at < in.text4k.size(); at += kBlock) {
        auto path = dir / ("block" + std::to_string(blocks.size()));
        rsaOk = writeFile(path, in.text4k.data() + at, std::min(kBlock, in.text4k.size() - at));
        blocks.push_back(path);
    }
    double theirsRsa = kFailed;
    if (rsaOk)
        theirsRsa = medianSeconds(3, [&] {
            for (const auto& block : blocks)
                if (!run({*openssl, "pkeyutl", "-encrypt", "-pubin", "-inkey", (dir / "key.pem").string(), "-pkeyopt",
                          "rsa_padding_mode:pkcs1", "-in", block.string(), "-out", block.string() + ".enc"}))
                    return false;
            return true;
        });
    // Check that openssl produced one block of our size each, as we do.
    if (theirsRsa != kFailed)
        for (const auto& block : blocks) {
            auto enc = readFile(block.string() + ".enc");
            if (!enc || enc->size() != ours.cipherBlockSize) theirsRsa = kFailed;
        }
    std::size_t expected = blocks.size() * ours.cipherBlockSize;
    auto oursRsa = medianSeconds(51, [&] { return ours.encipherText() == expected; });
    std::string label = "RSA 4 KB in " + std::to_string(blocks.size()) + " blocks of <=117 B";
    if (theirsRsa != kFailed && oursRsa != kFailed)
        printRow(label.c_str(), oursRsa, theirsRsa, startup * static_cast<double>(blocks.size()));
    else
        std::printf("RSA comparison failed (openssl pkeyutl or our encipherment did not run as expected).\n");

    // Base64: one process to encode, one to decode.
    auto raw = dir / "data.bin";
    auto b64 = dir / "data.b64";
    auto back = dir / "back.bin";
    double theirsB64 = kFailed;
    if (writeFile(raw, in.data64k.data(), in.data64k.size()))
        theirsB64 = medianSeconds(5, [&] {
            return run({*openssl, "base64", "-in", raw.string(), "-out", b64.string()}) &&
                   run({*openssl, "base64", "-d", "-in", b64.string(), "-out", back.string()});
        });
    if (theirsB64 != kFailed) {
        // Same text as ours (openssl wraps lines at 64), and the same bytes back.
        auto theirText = readFile(b64);
        auto theirBack = readFile(back);
        std::string ourText = ours.base64Encode(in.data64k);
        std::string theirs;
        if (theirText)
            for (auto c : *theirText)
                if (c != '\n') theirs.push_back(static_cast<char>(c));
        if (theirs != ourText || !theirBack || *theirBack != in.data64k) {
            std::printf("Base64 outputs differ between us and openssl!\n");
            theirsB64 = kFailed;
        }
    }
    auto oursB64 = medianSeconds(51, [&] {
        auto decoded = ours.base64Decode(ours.base64Encode(in.data64k));
        return decoded && *decoded == in.data64k;
    });
    if (theirsB64 != kFailed && oursB64 != kFailed)
        printRow("Base64 round trip of 64 KB", oursB64, theirsB64, startup * 2);
    else
        std::printf("Base64 comparison failed (openssl base64 or our round trip did not run as expected).\n");

    std::filesystem::remove_all(dir);
}

}  // namespace benchtool
