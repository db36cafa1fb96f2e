/*
 * Makes pictures from names, files, bytes, bitmaps and single colours, and derives capped, scaled
 * or cropped ones from them. A lookup by name goes through a cache guarded by one mutex; on a miss
 * it tries several file names in order and keeps the first that loads. A PNG found this way holds
 * its compressed bytes and the size from its header until pixels() is first called, while the
 * other factories decode at once. Capped copies share their source's pixels. Scaling and cropping
 * read bitmap(), which triggers a pending decode, and build new pixels that pass through
 * fromBitmap().
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/image/image_codec.h"
#include "platform/image/image_format.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"
#include "platform/ui/cairo_bitmap.h"

namespace ui {

namespace {

// Larger files are no picture we ship.
constexpr std::uintmax_t kMaxImageFileBytes = 64u << 20;

// NaN fails the comparison too, so zero, negative, infinite and NaN scales all become 1. size()
// divides by the scale and relies on this.
Float saneScale(Float scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }

std::string_view lastComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The image extension of the name's last component ("png", "jpg"…), or "".
std::string_view imageExtension(std::string_view name) {
    const std::string_view last = lastComponent(name);
    const auto dot = last.rfind('.');
    // A dot in first place, as in ".png", is part of the name and starts no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string_view ext = last.substr(dot + 1);
    // Only these spellings match. "a.Png" or "a.gif" counts as having no extension, so
    // candidates() appends ".png" to the whole name.
    for (std::string_view known : {"png", "PNG", "jpg", "JPG", "jpeg", "JPEG"})
        if (ext == known) return ext;
    return {};
}

// "@2x" and "@3x" at the end of the file's stem give its scale.
Float scaleOfFile(std::string_view path) {
    std::string_view stem = lastComponent(path);
    const auto dot = stem.rfind('.');
    if (dot != std::string_view::npos) stem = stem.substr(0, dot);
    if (stem.ends_with("@2x")) return 2;
    if (stem.ends_with("@3x")) return 3;
    return 1;
}

std::vector<std::string> candidates(std::string_view name) {
    const std::string_view ext = imageExtension(name);
    std::vector<std::string> out;
    if (!ext.empty()) {
        // Takes off the extension and its dot: for "close.png", 9 - 3 - 1 leaves the 5 characters
        // of "close".
        const std::string_view stem = name.substr(0, name.size() - ext.size() - 1);
        if (!stem.ends_with("@2x") && !stem.ends_with("@3x"))
            out.push_back(std::string(stem) + "@2x." + std::string(ext));
        out.emplace_back(name);
    } else {
        out.push_back(std::string(name) + "@2x.png");
        out.push_back(std::string(name) + ".png");
        out.emplace_back(name);
    }
    return out;
}

// The whole file, or nullopt when it cannot be opened, is too large or comes up short. An empty
// file gives empty bytes, not nullopt.
std::optional<platform::Bytes> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure, so the sign is tested before the cast. The limit is applied
    // before the buffer is allocated.
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxImageFileBytes) return std::nullopt;
    in.seekg(0);
    platform::Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

// Guards cache(). A static inside a function is initialised once even when several threads arrive
// first together.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

// The map is allocated and never deleted, so no picture in it is destroyed during exit. Hold
// cacheMutex() while using it.
std::map<std::string, ImagePtr, std::less<>>& cache() {
    static auto* c = new std::map<std::string, ImagePtr, std::less<>>();
    return *c;
}

}  // namespace

// Width and height must be filled in from the header before get() runs, because the decoded pixels
// are checked against them. The object is shared by an image and its copies, so one decode serves
// them all.
struct Image::Deferred {
    platform::Bytes data;
    int width = 0;
    int height = 0;
    std::string path;  // for the log
    std::once_flag once;
    std::shared_ptr<const platform::Bitmap> bitmap;

    const std::shared_ptr<const platform::Bitmap>& get() {
        // Threads that arrive during the decode wait here, and later calls return at once.
        // Afterwards bitmap is never null, though it may point to an empty bitmap if even the
        // clear one could not be made.
        std::call_once(once, [this] {
            std::optional<platform::Bitmap> decoded = platform::decodePNG(data);
            if (!decoded || decoded->width != width || decoded->height != height) {
                // Its header read well but its pixels do not: a clear picture
                // of the size the layout already has.
                platform::logError("image: cannot decode " + path);
                decoded = platform::Bitmap::create(width, height);
            }
            bitmap = decoded ? std::make_shared<const platform::Bitmap>(std::move(*decoded))
                             : std::make_shared<const platform::Bitmap>();
            // Swapping with an empty buffer frees the compressed bytes; clear() would keep the
            // capacity.
            platform::Bytes().swap(data);
        });
        return bitmap;
    }
};

// bitmap_ is declared before width_ and height_ and so is initialised first, which lets them read
// it. A null bitmap becomes an empty one, so bitmap_ can be dereferenced without a check.
Image::Image(std::shared_ptr<const platform::Bitmap> bitmap, Float scale)
    : bitmap_(bitmap ? std::move(bitmap) : std::make_shared<const platform::Bitmap>()),
      width_(bitmap_->width),
      height_(bitmap_->height),
      scale_(saneScale(scale)) {}

// deferred_ wins when set, because bitmap_ is then only the empty placeholder. The reference lives
// as long as this image does.
const std::shared_ptr<const platform::Bitmap>& Image::pixels() const {
    return deferred_ ? deferred_->get() : bitmap_;
}

// Loads a file for named(). For a PNG it reads only the header, so damaged pixel data shows up
// later, in Deferred::get(), and not as nullptr here.
ImagePtr Image::deferredFromFile(const std::string& path) {
    std::optional<platform::Bytes> bytes = readFile(path);
    if (!bytes) return nullptr;
    // Formats other than PNG are decoded right away, so a corrupt one gives nullptr and named()
    // goes on to its next candidate.
    if (platform::detectImageFormat(*bytes) != platform::ImageFormat::PNG)
        return fromData(*bytes, scaleOfFile(path));
    const auto size = platform::pngSize(*bytes);
    if (!size) return nullptr;
    // The constructor sees no bitmap and sets a size of 0 × 0; the header's size replaces it
    // below, so layout can ask for size() without decoding.
    auto image = std::make_shared<Image>(nullptr, scaleOfFile(path));
    image->width_ = size->first;
    image->height_ = size->second;
    image->deferred_ = std::make_shared<Deferred>();
    image->deferred_->data = std::move(*bytes);
    image->deferred_->width = size->first;
    image->deferred_->height = size->second;
    image->deferred_->path = path;
    return image;
}

ImagePtr Image::named(std::string_view name) { return named(name, platform::Bundle::main()); }

ImagePtr Image::named(std::string_view name, const platform::Bundle& bundle) {
    if (name.empty()) return nullptr;
    // The key joins the bundle's path and the name with a line break, so equal names in different
    // bundles stay apart.
    std::string key = bundle.resourcePath();
    key += '\n';
    key += name;
    {
        // The lock covers only the lookup. Files are read without it, so one slow load does not
        // hold up other names.
        std::lock_guard lock(cacheMutex());
        auto it = cache().find(key);
        if (it != cache().end()) return it->second;
    }
    for (const std::string& candidate : candidates(name)) {
        const std::optional<std::string> path = bundle.pathForResource(candidate);
        if (!path) continue;
        ImagePtr loaded = deferredFromFile(*path);
        if (!loaded) continue;
        // The loaded image is const, so a copy takes the name. It shares the pixels or the pending
        // decode, which keeps the copy cheap.
        auto image = std::make_shared<Image>(*loaded);
        image->name_ = std::string(name);
        std::lock_guard lock(cacheMutex());
        // If another thread stored the same key meanwhile, emplace keeps that entry and returns
        // it, so both callers get the same image. Misses are not stored: an unknown name is
        // searched for again each time.
        return cache().emplace(std::move(key), std::move(image)).first->second;
    }
    return nullptr;
}

// Pictures still held elsewhere stay alive; only the cache's references go.
void Image::clearNamedCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

ImagePtr Image::fromFile(const std::string& path) {
    const std::optional<platform::Bytes> bytes = readFile(path);
    if (!bytes) return nullptr;
    return fromData(*bytes, scaleOfFile(path));
}

ImagePtr Image::fromData(std::span<const std::uint8_t> data, Float scale) {
    std::optional<platform::Bitmap> bitmap = platform::decodeImage(data);
    if (!bitmap) return nullptr;
    return fromBitmap(std::move(*bitmap), scale);
}

ImagePtr Image::fromBitmap(platform::Bitmap bitmap, Float scale) {
    if (!bitmap.isValid()) return nullptr;
    return std::make_shared<Image>(std::make_shared<const platform::Bitmap>(std::move(bitmap)), scale);
}

ImagePtr Image::fromColor(const Color& color, Size size, Float scale) {
    scale = saneScale(scale);
    // A side in whole pixels: 1.2 points at scale 2 is 2.4, rounded up to 3. The picture then
    // reports 1.5 points, since size() is worked out from pixels.
    auto side = [scale](Float points) -> long long {
        const Float pixels = std::ceil(points * scale);
        // Written as a negation so that NaN also ends up as 1.
        if (!(pixels >= 1)) return 1;
        // Capped before the cast, because converting a floating value beyond the integer's range
        // is undefined. sizeAllowed() then judges the sides before they are narrowed to int.
        return pixels > 1e9 ? static_cast<long long>(1e9) : static_cast<long long>(pixels);
    };
    const long long w = side(size.width);
    const long long h = side(size.height);
    if (!platform::Bitmap::sizeAllowed(w, h)) return nullptr;
    std::optional<platform::Bitmap> bitmap = platform::Bitmap::create(static_cast<int>(w), static_cast<int>(h));
    if (!bitmap) return nullptr;
    const std::uint8_t rgba[4] = {Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b),
                                  Color::toByte(color.a)};
    for (std::size_t i = 0; i < bitmap->pixels.size(); i += 4) std::copy(rgba, rgba + 4, bitmap->pixels.begin() + static_cast<std::ptrdiff_t>(i));
    return fromBitmap(std::move(*bitmap), scale);
}

Size Image::size() const { return {width_ / scale_, height_ / scale_}; }

Color Image::pixelColor(int x, int y) const {
    const platform::Bitmap& pixels = bitmap();
    // Bounds are tested before pixel() is called, which needs a position inside the bitmap.
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return Color::clear();
    const std::uint8_t* p = pixels.pixel(x, y);
    return Color::rgb(p[0], p[1], p[2], p[3] / 255.0);
}

// Changes only a copy, so a picture held by the cache of named() keeps its own caps. The copy also
// keeps the name and the scale.
ImagePtr Image::resizable(const EdgeInsets& capInsets, ImageResizingMode mode) const {
    auto image = std::make_shared<Image>(*this);
    const Size s = size();
    auto fit = [](Float& first, Float& second, Float total) {
        first = first > 0 && std::isfinite(first) ? first : 0;
        second = second > 0 && std::isfinite(second) ? second : 0;
        // Both caps shrink by the same factor, which keeps their ratio: 30 and 10 on a width of 20
        // give k = 0.5, so 15 and 5.
        if (first + second > total && first + second > 0) {
            const Float k = total / (first + second);
            first *= k;
            second *= k;
        }
    };
    EdgeInsets caps = capInsets;
    fit(caps.left, caps.right, s.width);
    fit(caps.top, caps.bottom, s.height);
    image->resizable_ = true;
    image->capInsets_ = caps;
    image->resizingMode_ = mode;
    return image;
}

// Leaves a middle of one pixel, not one point: 21 points wide at scale 2 with a left cap of 10
// gives a right cap of 21 - 10 - 0.5 = 10.5. A cap that is not positive leaves both caps of that
// direction at 0.
ImagePtr Image::stretchable(Float leftCapWidth, Float topCapHeight) const {
    const Size s = size();
    const Float onePixel = 1 / scale_;
    EdgeInsets caps;
    if (leftCapWidth > 0 && std::isfinite(leftCapWidth)) {
        caps.left = std::min(leftCapWidth, s.width);
        caps.right = std::max<Float>(0, s.width - caps.left - onePixel);
    }
    if (topCapHeight > 0 && std::isfinite(topCapHeight)) {
        caps.top = std::min(topCapHeight, s.height);
        caps.bottom = std::max<Float>(0, s.height - caps.top - onePixel);
    }
    return resizable(caps, ImageResizingMode::Stretch);
}

ImagePtr Image::scaledTo(Size size) const {
    const Float w = std::round(size.width * scale_);
    const Float h = std::round(size.height * scale_);
    // The negated test also rejects NaN, and the cap of 1e9 keeps the casts in range for huge or
    // infinite sizes.
    if (!(w >= 1 && h >= 1) || !platform::Bitmap::sizeAllowed(static_cast<long long>(std::min<Float>(w, 1e9)),
                                                               static_cast<long long>(std::min<Float>(h, 1e9))))
        return nullptr;
    const platform::Bitmap& pixels = bitmap();
    detail::SurfacePtr source = detail::surfaceFromBitmap(pixels);
    detail::SurfacePtr target = detail::createSurface(static_cast<int>(w), static_cast<int>(h));
    if (!source || !target) return nullptr;
    {
        detail::ContextPtr cr(cairo_create(target.get()));
        // The factors use the rounded pixel sides, so the source covers the target exactly. The
        // scale must come before the source is set, because cairo fixes a pattern to the
        // transformation in force at that moment.
        cairo_scale(cr.get(), w / pixels.width, h / pixels.height);
        cairo_set_source_surface(cr.get(), source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        // Samples beyond the border repeat the edge pixels; without this the edges would blend
        // with transparency.
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        // Replaces the target's pixels, alpha included, instead of blending over them.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
    }
    std::optional<platform::Bitmap> bitmap = detail::bitmapFromSurface(target.get());
    if (!bitmap) return nullptr;
    return fromBitmap(std::move(*bitmap), scale_);
}

ImagePtr Image::cropped(const Rect& rect) const {
    const Rect r = rect.standardized();
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) || !std::isfinite(r.maxY()))
        return nullptr;
    const platform::Bitmap& pixels = bitmap();
    // Edges are rounded outwards, so partly covered pixels are kept: at scale 2, x from 1.2 to 2.6
    // points is 2.4 to 5.2, giving pixels 2 up to 6, four columns. Clamping keeps the later int
    // casts in range.
    const Float x0 = std::clamp<Float>(std::floor(r.minX() * scale_), 0, pixels.width);
    const Float y0 = std::clamp<Float>(std::floor(r.minY() * scale_), 0, pixels.height);
    const Float x1 = std::clamp<Float>(std::ceil(r.maxX() * scale_), 0, pixels.width);
    const Float y1 = std::clamp<Float>(std::ceil(r.maxY() * scale_), 0, pixels.height);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    const int px = static_cast<int>(x0), py = static_cast<int>(y0);
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    std::optional<platform::Bitmap> bitmap = platform::Bitmap::create(w, h);
    if (!bitmap) return nullptr;
    // Copies row by row, because the source rows are usually longer than the cropped ones; the
    // byte count is the target's.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.pixel(px, py + y), bitmap->rowBytes(), bitmap->pixel(0, y));
    return fromBitmap(std::move(*bitmap), scale_);
}

std::optional<platform::Bytes> Image::pngData() const { return platform::encodePNG(bitmap()); }

std::optional<platform::Bytes> Image::jpegData(Float quality) const { return platform::encodeJPEG(bitmap(), quality); }

}  // namespace ui
