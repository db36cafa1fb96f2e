/*
 * Keeps pictures by key in memory and on disk, and loads those it lacks over HTTP. The memory part
 * is a list ordered by last use plus an index into it, bounded by the bytes of the pixels; one
 * mutex guards both. The disk part is a folder of files named by a hash of the key. The loader
 * asks memory, then disk, then the network, and requests for the same address join one download,
 * whose result is stored before the waiting completions run. The loader's own maps have no lock,
 * so its calls and download completions must not overlap.
 */
#include "platform/ui/image_cache.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "platform/crypto/digest.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"

namespace ui {

namespace {

// "@2x"/"@3x" before the extension of the address's last component gives
// the picture's scale, as for bundled files.
Float scaleForKey(const std::string& key) {
    std::string path = key.substr(0, key.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos) path = path.substr(slash + 1);
    if (path.find("@3x") != std::string::npos) return 3;
    if (path.find("@2x") != std::string::npos) return 2;
    return 1;
}

// "" when there is no caches path. Callers take that as having no disk cache, so no path is ever
// built from an empty folder.
std::string imagesFolder() {
    const std::string caches = platform::Sandbox::cachesPath();
    return caches.empty() ? std::string() : caches + "/images";
}

}  // namespace

// --- ImageCache ---

ImageCache& ImageCache::shared() {
    // Never destroyed: views may release pictures during exit.
    static ImageCache* cache = new ImageCache();
    return *cache;
}

// Four bytes a pixel, so 100 × 50 costs 20000. Uses the stored size and never triggers a decode.
// The factors are widened first, so the product is not computed in int.
std::size_t ImageCache::costOf(const ImagePtr& image) {
    return image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4
                 : 0;
}

// Drops the memory pictures when the sandbox's generation has changed, so that those cached under
// the earlier one are not handed out. Call it with mutex_ held, before using the list or the
// index.
void ImageCache::checkHome() {
    const auto generation = platform::Sandbox::generation();
    if (generation == homeGeneration_) return;
    homeGeneration_ = generation;
    lru_.clear();
    index_.clear();
    cost_ = 0;
}

// Drops the least recently used pictures until the cost fits. With a limit of 100 and costs of 60
// (newest) and 50, the 50 goes. A picture that alone exceeds the limit is dropped too, even if
// just inserted. Needs mutex_.
void ImageCache::trimLocked() {
    while (cost_ > limit_ && !lru_.empty()) {
        auto& last = lru_.back();
        cost_ -= costOf(last.second);
        // The key lives in the list node, so the index entry must go before pop_back() destroys
        // it.
        index_.erase(last.first);
        lru_.pop_back();
    }
}

// Needs mutex_. Takes out an old entry with the same key first, so its cost is not counted twice.
// Every list node has one index entry, and cost_ is the sum over the list.
void ImageCache::insertLocked(const std::string& key, const ImagePtr& image) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        cost_ -= costOf(it->second->second);
        lru_.erase(it->second);
        index_.erase(it);
    }
    lru_.emplace_front(key, image);
    index_[key] = lru_.begin();
    cost_ += costOf(image);
    trimLocked();
}

ImagePtr ImageCache::imageFromMemory(const std::string& key) {
    std::lock_guard lock(mutex_);
    checkHome();
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Moves the node to the front, marking it as last used. splice keeps list iterators valid, so
    // the index needs no update.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
}

// Reads and decodes without the lock, so other threads can use the memory part meanwhile. The
// picture is then put in memory, and the next lookup can skip the disk. A missing or undecodable
// file gives nullptr.
ImagePtr ImageCache::imageFromDisk(const std::string& key) {
    const std::string path = diskPath(key);
    if (path.empty()) return nullptr;
    const auto data = platform::readFile(path);
    if (!data) return nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
    ImagePtr image = Image::fromData(std::span<const std::uint8_t>(bytes, data->size()), scaleForKey(key));
    if (!image) return nullptr;
    std::lock_guard lock(mutex_);
    checkHome();
    insertLocked(key, image);
    return image;
}

ImagePtr ImageCache::imageForKey(const std::string& key) {
    if (auto image = imageFromMemory(key)) return image;
    return imageFromDisk(key);
}

// With toDisk the result tells whether the file was written; on false the picture may still be in
// memory. The scale is not saved: a later disk read takes it from the key.
bool ImageCache::store(const std::string& key, const ImagePtr& image, const platform::Bytes* data, bool toDisk) {
    if (!image) return false;
    {
        std::lock_guard lock(mutex_);
        checkHome();
        insertLocked(key, image);
    }
    if (!toDisk) return true;
    const std::string folder = imagesFolder();
    if (folder.empty()) return false;
    std::error_code ec;
    // The error is not examined here, because without the folder the write below fails and returns
    // false.
    std::filesystem::create_directories(folder, ec);
    // Bytes that came with the picture are written unchanged, so a JPEG stays a JPEG. Without them
    // the pixels are encoded as PNG.
    if (data) return platform::writeFileAtomically(diskPath(key), *data);
    const auto png = image->pngData();
    return png && platform::writeFileAtomically(diskPath(key), *png);
}

void ImageCache::remove(const std::string& key, bool fromDisk) {
    {
        std::lock_guard lock(mutex_);
        checkHome();
        auto it = index_.find(key);
        if (it != index_.end()) {
            cost_ -= costOf(it->second->second);
            lru_.erase(it->second);
            index_.erase(it);
        }
    }
    if (fromDisk) {
        const std::string path = diskPath(key);
        // The error code overload does not throw for a file system error, so a file that is absent
        // or cannot be removed is passed over.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
    }
}

void ImageCache::clearMemory() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    index_.clear();
    cost_ = 0;
}

// Removes the folder itself as well; store() creates it again when needed. Pictures in memory
// stay.
void ImageCache::clearDisk() {
    const std::string folder = imagesFolder();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A hash gives 32 hex digits for any key, so slashes and long addresses cause no trouble in a file
// name. There is no extension; the format is found from the data.
std::string ImageCache::fileNameForKey(const std::string& key) { return platform::md5Hex(key); }

std::string ImageCache::diskPath(const std::string& key) const {
    const std::string folder = imagesFolder();
    return folder.empty() ? std::string() : folder + "/" + fileNameForKey(key);
}

// Tells only that the file exists, not that it decodes.
bool ImageCache::diskContains(const std::string& key) const {
    const std::string path = diskPath(key);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A lower limit takes effect at once, not at the next insert.
void ImageCache::setMemoryLimit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    limit_ = bytes;
    trimLocked();
}

std::size_t ImageCache::memoryCost() const {
    std::lock_guard lock(mutex_);
    return cost_;
}

std::size_t ImageCache::memoryCount() const {
    std::lock_guard lock(mutex_);
    return lru_.size();
}

// --- ImageLoader ---

ImageLoader& ImageLoader::shared() {
    // Never destroyed, so the this pointer held by download completions stays valid.
    static ImageLoader* loader = new ImageLoader();
    return *loader;
}

ImageLoader::~ImageLoader() {
    for (auto& [url, download] : downloads_) download.task.cancel();
}

// For an empty address or a cached picture the completion runs before load() returns, and the
// result is 0, as nothing is left to cancel. Otherwise the token stands for this one waiter, not
// for the whole download.
ImageLoader::Token ImageLoader::load(const std::string& url, ImageLoadCompletion completion) {
    ImageLoadResult result;
    result.url = url;
    if (url.empty()) {
        result.error = "no address to load a picture from";
        if (completion) completion(result);
        return 0;
    }
    auto& cache = ImageCache::shared();
    if (auto image = cache.imageFromMemory(url)) {
        result.image = image;
        result.cacheType = ImageCacheType::Memory;
        if (completion) completion(result);
        return 0;
    }
    if (auto image = cache.imageFromDisk(url)) {
        result.image = image;
        result.cacheType = ImageCacheType::Disk;
        if (completion) completion(result);
        return 0;
    }
    const Token token = nextToken_++;
    tokens_[token] = url;
    Download& download = downloads_[url];
    download.waiters.push_back({token, std::move(completion)});
    // Only the first waiter sends a request. A second caller for the same address makes the count
    // 2 and shares the running download, including its timeout.
    if (download.waiters.size() == 1) {
        platform::HttpRequest request = platform::HttpRequest::get(url);
        request.timeoutSeconds = timeout_;
        request.followRedirects = true;
        download.task = platform::HttpClient::shared().send(
            std::move(request), [this, url](platform::HttpResult r) { finished(url, std::move(r)); });
    }
    return token;
}

// The waiter's completion will not be called. The download goes on while others wait for it and is
// cancelled with the last one. Unknown or finished tokens are ignored.
void ImageLoader::cancel(Token token) {
    auto t = tokens_.find(token);
    if (t == tokens_.end()) return;
    // A copy, because erasing the token's entry destroys the string it holds.
    const std::string url = t->second;
    tokens_.erase(t);
    auto d = downloads_.find(url);
    if (d == downloads_.end()) return;
    auto& waiters = d->second.waiters;
    std::erase_if(waiters, [token](const Waiter& w) { return w.token == token; });
    if (waiters.empty()) {
        d->second.task.cancel();
        downloads_.erase(d);
    }
}

std::size_t ImageLoader::pendingCount() const { return tokens_.size(); }

void ImageLoader::finished(const std::string& url, platform::HttpResult r) {
    auto d = downloads_.find(url);
    // The entry is gone when the last waiter cancelled, so a late answer is dropped.
    if (d == downloads_.end()) return;
    // The waiters are moved out and both maps cleaned up before any completion runs, because a
    // completion may call load() or cancel() and change those maps.
    std::vector<Waiter> waiters = std::move(d->second.waiters);
    downloads_.erase(d);
    for (const auto& w : waiters) tokens_.erase(w.token);

    ImageLoadResult result;
    result.url = url;
    // The response is read only after ok() holds. A failed request may carry no error object,
    // hence the fallback text.
    if (!r.ok()) {
        result.error = r.error ? r.error->message : std::string("the picture could not be loaded");
    } else if (!r.response->isSuccess()) {
        result.error = "the server answered " + std::to_string(r.response->status);
    } else {
        const std::string& body = r.response->body;
        platform::Bytes bytes(body.begin(), body.end());
        if (ImagePtr image = Image::fromData(bytes, scaleForKey(url))) {
            // Stored before the completions run, so a load() from inside one can find it. A failed
            // disk write does not matter here; the waiters still get the picture.
            ImageCache::shared().store(url, image, &bytes);
            result.image = image;
        } else {
            result.error = "the data is not a picture";
        }
    }
    for (auto& w : waiters)
        if (w.completion) w.completion(result);
}

}  // namespace ui
