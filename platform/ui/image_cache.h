#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/net/http_client.h"
#include "platform/ui/image.h"

namespace ui {

enum class ImageCacheType { None, Memory, Disk };

struct ImageLoadResult {
    std::string url;
    ImagePtr image;                    // empty on failure
    std::optional<std::string> error;  // set on failure
    ImageCacheType cacheType = ImageCacheType::None;  // where it came from; None: downloaded
};
using ImageLoadCompletion = std::function<void(const ImageLoadResult& result)>;

// Pictures by key (their address): in memory (least recently used dropped
// beyond the cost limit, counted in pixel bytes) and on disk in
// Sandbox::cachesPath()/images, one file per key named by the MD5 (lower
// hex) of the key, holding the bytes as downloaded. The memory part is
// emptied when the sandbox home changes. Safe from any thread.
class ImageCache {
public:
    static constexpr std::size_t kDefaultMemoryLimit = 64u << 20;

    static ImageCache& shared();
    ImageCache() = default;

    ImagePtr imageFromMemory(const std::string& key);
    // Reads and decodes the disk file and keeps the picture in memory too.
    ImagePtr imageFromDisk(const std::string& key);
    // Memory, then disk.
    ImagePtr imageForKey(const std::string& key);

    // In memory, and on disk when `toDisk`: the bytes given, else the
    // picture as PNG. Writes are atomic; false when the disk write failed.
    bool store(const std::string& key, const ImagePtr& image, const platform::Bytes* data = nullptr,
               bool toDisk = true);
    void remove(const std::string& key, bool fromDisk = true);
    void clearMemory();
    void clearDisk();

    std::string diskPath(const std::string& key) const;
    static std::string fileNameForKey(const std::string& key);
    bool diskContains(const std::string& key) const;

    void setMemoryLimit(std::size_t bytes);
    std::size_t memoryCost() const;
    std::size_t memoryCount() const;

private:
    static std::size_t costOf(const ImagePtr& image);
    void checkHome();
    void insertLocked(const std::string& key, const ImagePtr& image);
    void trimLocked();

    mutable std::mutex mutex_;
    std::list<std::pair<std::string, ImagePtr>> lru_;  // most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, ImagePtr>>::iterator> index_;
    std::size_t cost_ = 0;
    std::size_t limit_ = kDefaultMemoryLimit;
    std::uint64_t homeGeneration_ = 0;
};

// Fetches pictures by address for the views: the cache first, then one
// HTTP GET per address however many views wait for it. Completions run on
// the main loop. Main thread.
class ImageLoader {
public:
    using Token = std::uint64_t;
    static constexpr double kDefaultTimeout = 30;

    static ImageLoader& shared();
    ImageLoader() = default;
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // A cached picture completes inside the call and gives 0; otherwise the
    // token of the pending load. Failures (no address, a transport error, a
    // status other than 2xx, bytes that are no picture) complete with an
    // error and cache nothing.
    Token load(const std::string& url, ImageLoadCompletion completion);
    // The completion will not run; the download stops when nobody else
    // waits for it.
    void cancel(Token token);
    std::size_t pendingCount() const;

    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

private:
    struct Waiter {
        Token token;
        ImageLoadCompletion completion;
    };
    struct Download {
        platform::HttpTask task;
        std::vector<Waiter> waiters;
    };
    void finished(const std::string& url, platform::HttpResult result);

    std::map<std::string, Download> downloads_;
    std::map<Token, std::string> tokens_;
    Token nextToken_ = 1;
    double timeout_ = kDefaultTimeout;
};

}  // namespace ui
