#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/screen.h"

namespace ui {

// Replays a Canvas onto pixels: an image of `size` points at `scale` pixels
// per point (pixel sizes rounded up), starting transparent. Canvas point
// (0, 0) is the image's top-left corner. Text is set by TextMeasurer's own
// layout, so what is drawn matches what was measured.
class Painter {
public:
    // Not positive, finite or allowed by platform::Bitmap's limits → an
    // invalid painter that draws nothing and yields no pixels.
    explicit Painter(Size size, Float scale = Screen::main().scale());
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool isValid() const;
    Size size() const { return size_; }
    Float scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Fills everything with the colour (replacing what was there).
    void clear(const Color& color);
    // Draws the canvas's ops over what is there. Unbalanced ops (a restore
    // without a save) are ignored; open saves and layers are closed at the
    // end.
    void paint(const Canvas& canvas);

    // The pixels so far as straight-alpha RGBA; nullopt when invalid.
    std::optional<platform::Bitmap> bitmap() const;
    std::optional<platform::Bytes> pngData() const;
    bool writePNG(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size size_;
    Float scale_;
};

}  // namespace ui
