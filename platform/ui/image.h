#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform {
class Bundle;
}

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// How the middle of a resizable image fills the space between its caps.
enum class ImageResizingMode { Tile, Stretch };

// An immutable picture: RGBA pixels (platform::Bitmap) and a scale, so its
// size in points is its pixel size / scale. Resizable images carry cap
// insets in points; the painter draws them as nine parts (corners kept,
// edges and middle stretched or tiled). Derived images share the pixels.
class Image {
public:
    // A picture of `bitmap` at `scale` pixels per point (not positive or not
    // finite → 1). Use the factories below; the constructor is public only
    // for make_shared.
    Image(std::shared_ptr<const platform::Bitmap> bitmap, Float scale);

    // A resource image by name, from the main bundle's resources. "name"
    // tries "name@2x.png", then "name.png", then "name" itself; a name with
    // an extension ("close.png", "photo.jpg") tries "close@2x.png", then the
    // name itself. Names may carry folders and bundle folders
    // ("ZKVimbo.bundle/close"). The scale comes from the file found: "@2x"
    // → 2, "@3x" → 3, else 1. nullptr when nothing is found or the file does
    // not decode. Found images are cached by bundle and name.
    static ImagePtr named(std::string_view name);
    static ImagePtr named(std::string_view name, const platform::Bundle& bundle);
    // Empties the cache of named().
    static void clearNamedCache();

    // A PNG or JPEG file; "@2x"/"@3x" in its name gives the scale.
    static ImagePtr fromFile(const std::string& path);
    // PNG or JPEG bytes at the given scale; nullptr for other or corrupt data.
    static ImagePtr fromData(std::span<const std::uint8_t> data, Float scale = 1);
    // nullptr for an invalid bitmap.
    static ImagePtr fromBitmap(platform::Bitmap bitmap, Float scale = 1);
    // A picture of one colour, `size` points at `scale` (pixel sizes rounded
    // up, at least 1 × 1).
    static ImagePtr fromColor(const Color& color, Size size = {1, 1}, Float scale = 1);

    // In points.
    Size size() const;
    Float scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // A resource picture is decoded here, on first use.
    const platform::Bitmap& bitmap() const { return *pixels(); }
    const std::shared_ptr<const platform::Bitmap>& sharedBitmap() const { return pixels(); }
    // The resource name it was loaded by with named(), else "".
    const std::string& name() const { return name_; }

    // The colour of a pixel (straight alpha); clear outside.
    Color pixelColor(int x, int y) const;

    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }

    // Caps in points; the middle (what the caps leave) fills the rest.
    // Negative caps count as 0; caps that overlap are shrunk to meet.
    ImagePtr resizable(const EdgeInsets& capInsets, ImageResizingMode mode = ImageResizingMode::Tile) const;
    // The older form: left and top caps given, the middle one point wide and
    // high, the right and bottom caps the rest; a cap of 0 means that
    // direction does not stretch but scales as a whole.
    ImagePtr stretchable(Float leftCapWidth, Float topCapHeight) const;

    // The picture scaled to `size` points at the same scale (bilinear).
    // nullptr for an empty or oversized size.
    ImagePtr scaledTo(Size size) const;
    // The part inside `rect` (points); clamped to the picture, nullptr when
    // nothing of it is left.
    ImagePtr cropped(const Rect& rect) const;

    std::optional<platform::Bytes> pngData() const;
    // quality 0..1 as platform::encodeJPEG takes it.
    std::optional<platform::Bytes> jpegData(Float quality) const;

private:
    // A PNG resource's pixels, decoded when first asked for: the pictures of
    // a screen that is laid out but never drawn cost their headers only.
    struct Deferred;
    static ImagePtr deferredFromFile(const std::string& path);
    const std::shared_ptr<const platform::Bitmap>& pixels() const;

    std::shared_ptr<const platform::Bitmap> bitmap_;
    std::shared_ptr<Deferred> deferred_;  // shared by the images derived from it
    int width_ = 0;
    int height_ = 0;
    Float scale_ = 1;
    std::string name_;
    bool resizable_ = false;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
};

}  // namespace ui
