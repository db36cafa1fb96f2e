/*
 * Replays a canvas's recorded ops onto a cairo image surface and hands the pixels out as a bitmap
 * or PNG. The painter owns the surface; each paint makes a fresh cairo context and a Replayer,
 * whose stack of frames mirrors cairo's saves and groups so that unbalanced ops do not upset the
 * context. Images pass through a process-wide, mutex-guarded cache of converted surfaces, then a
 * per-paint map that holds its own references. A painter whose constructor made no surface draws
 * nothing and yields no pixels.
 */
#include "platform/ui/painter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/cairo_bitmap.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

// Images converted to cairo's premultiplied form, kept across paints while
// their bitmap lives: a screen paints the same full-screen background and
// icons frame after frame, and converting them again each time was most of
// a paint. Bitmaps are immutable, so a living one's surface stays right; an
// entry whose bitmap has gone is dropped (its address may come back for
// another bitmap, which the weak reference tells apart).
class ConvertedSurfaces {
public:
    // The caller gets its own reference, so a surface in use outlives the removal of its entry.
    // Conversion runs under the lock: two threads asking for the same bitmap convert it once, and
    // other callers wait meanwhile. A failed conversion returns null and leaves the entries as
    // they were.
    detail::SurfacePtr get(const std::shared_ptr<const platform::Bitmap>& bitmap) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(bitmap.get());
        if (it != entries_.end() && it->second.bitmap.lock() == bitmap)
            return detail::SurfacePtr(cairo_surface_reference(it->second.surface.get()));
        detail::SurfacePtr surface = detail::surfaceFromBitmap(*bitmap);
        if (!surface) return nullptr;
        std::size_t bytes = bitmap->pixels.size();
        // Comes before the sweep, which may erase entries and leave `it` dangling. It also clears
        // the key, as emplace does nothing when the key is still there.
        if (it != entries_.end()) forget(it);
        sweep(bytes);
        bytes_ += bytes;
        entries_.emplace(bitmap.get(), Entry{bitmap, detail::SurfacePtr(cairo_surface_reference(surface.get())), bytes});
        return surface;
    }

private:
    // Counted in the bitmaps' own pixel bytes: at 4 bytes a pixel a 1024 × 1024 bitmap counts 4
    // MiB, so 16 of them fit.
    static constexpr std::size_t kMaxBytes = 64u << 20;

    struct Entry {
        // Weak, so the cache keeps no bitmap alive; the converted surface does stay until a later
        // miss sweeps it out.
        std::weak_ptr<const platform::Bitmap> bitmap;
        detail::SurfacePtr surface;
        std::size_t bytes = 0;
    };
    using Entries = std::map<const platform::Bitmap*, Entry>;

    // Keeps bytes_ equal to the sum over the entries; `it` is invalid afterwards.
    void forget(Entries::iterator it) {
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }

    // Drops the entries of bitmaps that have gone, and all of them should
    // `incoming` more bytes not fit beside those left.
    void sweep(std::size_t incoming) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            // Taken first, because forget erases the element `it` points to.
            auto next = std::next(it);
            if (it->second.bitmap.expired()) forget(it);
            it = next;
        }
        // A bitmap larger than the whole limit still gets cached, after everything else is
        // dropped. Paints under way lose nothing, as they hold references of their own.
        if (bytes_ + incoming > kMaxBytes) {
            entries_.clear();
            bytes_ = 0;
        }
    }

    std::mutex mutex_;
    Entries entries_;
    std::size_t bytes_ = 0;
};

ConvertedSurfaces& convertedSurfaces() {
    // Never destroyed: cairo may be gone by the time statics are.
    static auto* cache = new ConvertedSurfaces();
    return *cache;
}

bool finite(Float v) { return std::isfinite(v); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }
bool finite(const Rect& r) { return finite(r.origin) && finite(r.size.width) && finite(r.size.height); }
bool finite(const AffineTransform& t) {
    return finite(t.a) && finite(t.b) && finite(t.c) && finite(t.d) && finite(t.tx) && finite(t.ty);
}

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Replaces whatever path the context still has. Points pass through the transform in force now,
// not the one at fill or stroke time.
void addPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        switch (e.type) {
            case Path::ElementType::MoveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::ElementType::LineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::ElementType::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::ElementType::Close: cairo_close_path(cr); break;
        }
    }
}

cairo_fill_rule_t fillRule(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Where a resizable image's slices go: three source spans (pixels) and three
// destination spans (points) on one axis.
struct Spans {
    Float source[4];
    Float target[4];
};

// Cuts one axis into start cap, middle and end cap. 20 pixels at scale 2 with caps of 4 points
// over a length of 30 give source 0, 8, 12, 20 and target 0, 4, 26, 30: the caps keep their size
// and the middle stretches from 2 points to 22.
Spans spans(int pixels, Float scale, Float capStart, Float capEnd, Float length) {
    Float startPx = std::round(capStart * scale);
    Float endPx = std::round(capEnd * scale);
    startPx = std::clamp<Float>(startPx, 0, pixels);
    // The start cap wins when the two overlap: caps of 15 and 10 pixels in a 20 pixel image become
    // 15 and 5.
    endPx = std::clamp<Float>(endPx, 0, pixels - startPx);
    // Caps that leave no middle: the middle repeats the pixel at the seam.
    Float middleStart = startPx, middleEnd = pixels - endPx;
    if (middleEnd <= middleStart) {
        // Stays inside the image even when the start cap takes all of it: with 20 pixels the
        // middle is then pixel 19 and the end span is empty.
        middleStart = std::min<Float>(startPx, pixels - 1);
        middleEnd = middleStart + 1;
    }
    Float a = startPx / scale, b = endPx / scale;
    // Caps that do not fit shrink in proportion: two of 4 points over a length of 6 become 3 each,
    // and the middle's target span is empty, which makes the drawing loop skip it.
    if (a + b > length && a + b > 0) {
        const Float k = length / (a + b);
        a *= k;
        b *= k;
    }
    return {{0, middleStart, middleEnd, static_cast<Float>(pixels)}, {0, a, length - b, length}};
}

// Screenshots are written often (console, renderer tests) and read rarely:
// fast deflate with the Sub filter makes them several times quicker to
// write than the default settings, for files a little larger.
struct PngWriteState {
    // The caller's buffer, borrowed for one write.
    platform::Bytes* out;
};

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

// The output is in memory, so there is nothing to flush. Passing null instead would make libpng
// use its stdio flush, which takes the io pointer for a FILE.
void flushPng(png_structp) {}

// Straight RGBA of one row of a premultiplied ARGB32 surface.
void unpremultiplyRow(const std::uint32_t* in, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t v = in[x];
        // Cairo stores ARGB32 as native-endian words with alpha in the top byte, so shifts find
        // the channels on either byte order.
        const std::uint32_t a = v >> 24;
        out[3] = static_cast<std::uint8_t>(a);
        // Opaque pixels need no division, and alpha 0 would divide by zero.
        if (a == 255 || a == 0) {
            out[0] = static_cast<std::uint8_t>(v >> 16);
            out[1] = static_cast<std::uint8_t>(v >> 8);
            out[2] = static_cast<std::uint8_t>(v);
            continue;
        }
        // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. The
        // cap at 255 stops a channel larger than its alpha from wrapping in the cast.
        auto un = [a](std::uint32_t c) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a)); };
        out[0] = un((v >> 16) & 0xff);
        out[1] = un((v >> 8) & 0xff);
        out[2] = un(v & 0xff);
    }
}

// Only plain data lives in this frame, so the error jump skips no
// destructor; `row` holds one row of RGBA bytes.
bool writeFastPng(cairo_surface_t* surface, std::uint8_t* row, platform::Bytes& out) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteState state{&out};
    // Libpng reports errors by jumping back here, which makes setjmp return nonzero. The locals
    // used on that path are set before this point and left alone until the structs are destroyed,
    // so they still hold their values after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, appendPng, flushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows lie `stride` bytes apart, which may be more than width × 4. Widening first keeps y
        // × stride from overflowing an int.
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width,
                         row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

struct Painter::Impl {
    detail::SurfacePtr surface;
    int width = 0;
    int height = 0;
};

namespace {

// Carries out ops in order on one context. The bottom frame stands for the context itself and each
// frame above it for one cairo_save or one pushed group, so frames_ is never empty and closing
// down to one frame undoes exactly what the ops left open.
class Replayer {
public:
    Replayer(cairo_t* cr, TextMeasurer::Impl& text) : cr_(cr), text_(text) { frames_.push_back({}); }

    void run(const std::vector<DrawOp>& ops) {
        // The op's type picks the apply overload, so a new kind of op needs one here to compile.
        for (const DrawOp& op : ops) std::visit([this](const auto& o) { apply(o); }, op);
        while (frames_.size() > 1) close();
    }

private:
    struct Frame {
        bool layer = false;
        Float alpha = 1;
        // Frames opened later copy this, so a save or layer inside a collapsed one does not bring
        // drawing back.
        bool invisible = false;
    };

    bool hidden() const { return frames_.back().invisible; }

    void close() {
        // Copied, because the pop destroys the original; from then on back() is the enclosing
        // frame.
        const Frame f = frames_.back();
        frames_.pop_back();
        if (f.layer) {
            // Pushing a group also saved the context's state and popping restores it, so a layer's
            // clips and transforms end here without a cairo_restore.
            cairo_pop_group_to_source(cr_);
            // The enclosing frame decides, not the layer's own flag: what a layer drew before its
            // transform collapsed still shows.
            if (!frames_.back().invisible) cairo_paint_with_alpha(cr_, f.alpha);
            // Drop the group's pattern so later draws do not hold it.
            cairo_set_source_rgb(cr_, 0, 0, 0);
        } else {
            cairo_restore(cr_);
        }
    }

    void apply(const SaveOp&) {
        cairo_save(cr_);
        frames_.push_back({false, 1, hidden()});
    }
    void apply(const RestoreOp&) {
        // A restore directly inside a layer is ignored, as it has no save there to match and must
        // not end the layer. The bottom frame is never closed.
        if (frames_.size() > 1 && !frames_.back().layer) close();
    }
    void apply(const ConcatOp& op) {
        const AffineTransform& t = op.transform;
        if (!finite(t)) return;
        // Cairo refuses a matrix that has no inverse and puts the context into an error state,
        // after which it would ignore the rest of the paint. The flag hides only this frame's
        // drawing.
        if (t.determinant() == 0) {
            // Everything drawn until the matching restore collapses to nothing.
            frames_.back().invisible = true;
            return;
        }
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr_, &m);
    }
    void apply(const ClipRectOp& op) {
        if (!finite(op.rect)) return;
        cairo_new_path(cr_);
        cairo_rectangle(cr_, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        // Clips only narrow. The former clip comes back when the enclosing save or layer closes;
        // one made outside both lasts until the paint ends.
        cairo_clip(cr_);
    }
    void apply(const ClipPathOp& op) {
        // An empty path gives an empty clip, which hides all drawing until the enclosing frame
        // closes.
        addPath(cr_, op.path);
        cairo_set_fill_rule(cr_, fillRule(op.rule));
        cairo_clip(cr_);
    }
    void apply(const BeginLayerOp& op) {
        // What follows is drawn aside and blended in as one picture: two overlapping opaque shapes
        // in a layer of alpha 0.5 do not show through each other. The group is pushed even when
        // hidden, so that the layer's end finds its frame.
        cairo_push_group(cr_);
        frames_.push_back({true, op.alpha, hidden()});
    }
    void apply(const EndLayerOp&) {
        bool layerOpen = false;
        for (const Frame& f : frames_) layerOpen = layerOpen || f.layer;
        // Without an open layer the loop below would close the bottom frame and run off the stack.
        if (!layerOpen) return;
        while (!frames_.back().layer) close();
        close();
    }
    void apply(const FillRectOp& op) {
        if (hidden() || !finite(op.rect)) return;
        setSource(cr_, op.color);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        cairo_fill(cr_);
    }
    void apply(const FillPathOp& op) {
        if (hidden()) return;
        setSource(cr_, op.color);
        addPath(cr_, op.path);
        cairo_set_fill_rule(cr_, fillRule(op.rule));
        cairo_fill(cr_);
    }
    void apply(const StrokePathOp& op) {
        if (hidden() || !finite(op.lineWidth)) return;
        setSource(cr_, op.color);
        addPath(cr_, op.path);
        cairo_set_line_width(cr_, op.lineWidth);
        cairo_set_line_cap(cr_, op.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : op.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, op.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : op.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
        cairo_set_dash(cr_, op.dashes.empty() ? nullptr : op.dashes.data(), static_cast<int>(op.dashes.size()), 0);
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
    void apply(const DrawTextOp& op) {
        if (hidden() || !finite(op.rect)) return;
        text_.draw(cr_, op);
    }
    void apply(const DrawImageOp& op) {
        if (hidden() || !op.image || !finite(op.rect) || op.rect.isEmpty()) return;
        cairo_surface_t* source = surfaceFor(op.image->sharedBitmap());
        if (!source) return;
        const Image& image = *op.image;
        const Rect& r = op.rect;
        if (!image.isResizable()) {
            // Without caps the whole image is one slice, stretched over the rectangle.
            drawSlice(source, op, 0, 0, image.pixelWidth(), image.pixelHeight(), r, false);
            return;
        }
        const EdgeInsets& caps = image.capInsets();
        const Spans h = spans(image.pixelWidth(), image.scale(), caps.left, caps.right, r.width());
        const Spans v = spans(image.pixelHeight(), image.scale(), caps.top, caps.bottom, r.height());
        const bool tile = image.resizingMode() == ImageResizingMode::Tile;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Sources are in pixels and targets in points, relative to the rectangle's corner.
                const Float sx = h.source[col], sw = h.source[col + 1] - sx;
                const Float sy = v.source[row], sh = v.source[row + 1] - sy;
                const Float dx = h.target[col], dw = h.target[col + 1] - dx;
                const Float dy = v.target[row], dh = v.target[row + 1] - dy;
                if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
                // Corners are never tiled. A tiled edge repeats along its length only, as its
                // thickness is the cap's own, one repeat at the image's scale.
                const bool middle = row == 1 || col == 1;
                drawSlice(source, op, sx, sy, sw, sh, Rect{r.minX() + dx, r.minY() + dy, dw, dh}, middle && tile);
            }
        }
    }

    // Draws the source pixels (sx, sy, sw, sh) into the rectangle: scaled to
    // fill it, or repeated at the image's own scale when tiling.
    void drawSlice(cairo_surface_t* source, const DrawImageOp& op, Float sx, Float sy, Float sw, Float sh,
                   const Rect& target, bool tile) {
        // The extend mode acts on a whole surface, so the slice becomes one of its own: REPEAT
        // then repeats this slice, and PAD continues its border pixels rather than the
        // neighbouring slice's.
        detail::SurfacePtr slice(cairo_surface_create_for_rectangle(source, sx, sy, sw, sh));
        if (cairo_surface_status(slice.get()) != CAIRO_STATUS_SUCCESS) return;
        detail::PatternPtr pattern(cairo_pattern_create_for_surface(slice.get()));
        cairo_pattern_set_extend(pattern.get(), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
        const Float scale = op.image->scale();
        // Points per source pixel. A slice 10 pixels wide over 40 points gets 4; tiled at scale 2
        // it gets 0.5, so it covers 5 points and repeats 8 times.
        const Float kx = tile ? 1 / scale : target.size.width / sw;
        const Float ky = tile ? 1 / scale : target.size.height / sh;
        // The pattern matrix maps user space to the slice's pixels.
        cairo_matrix_t m;
        cairo_matrix_init(&m, kx, 0, 0, ky, target.origin.x, target.origin.y);
        // Built from pixels to points, then inverted for cairo: with the factor 4 above, 20 points
        // right of the target's edge reads pixel 5.
        if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
        cairo_pattern_set_matrix(pattern.get(), &m);

        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, target.origin.x, target.origin.y, target.size.width, target.size.height);
        // The extended pattern has no bounds of its own; the clip alone keeps it inside the
        // target.
        cairo_clip(cr_);
        // With a tint only the image's alpha counts: it masks the flat tint colour and the image's
        // own colours are dropped. A clear tint means the image is drawn as it is.
        if (!op.tint.isClear()) {
            cairo_set_source_rgba(cr_, op.tint.r, op.tint.g, op.tint.b, op.tint.a * op.alpha);
            cairo_mask(cr_, pattern.get());
        } else {
            cairo_set_source(cr_, pattern.get());
            cairo_paint_with_alpha(cr_, op.alpha);
        }
        cairo_restore(cr_);
    }

    // The pointer is borrowed from surfaces_, which keeps it valid until the paint ends even if
    // the shared cache drops its entry. A null from a failed conversion is remembered too, so it
    // is tried once per paint.
    cairo_surface_t* surfaceFor(const std::shared_ptr<const platform::Bitmap>& bitmap) {
        auto it = surfaces_.find(bitmap.get());
        if (it != surfaces_.end()) return it->second.get();
        detail::SurfacePtr surface = convertedSurfaces().get(bitmap);
        cairo_surface_t* raw = surface.get();
        surfaces_.emplace(bitmap.get(), std::move(surface));
        return raw;
    }

    cairo_t* cr_;
    TextMeasurer::Impl& text_;
    std::vector<Frame> frames_;
    // This paint's surfaces (references into the shared cache).
    std::map<const platform::Bitmap*, detail::SurfacePtr> surfaces_;
};

}  // namespace

Painter::Painter(Size size, Float scale) : impl_(std::make_unique<Impl>()), size_(size), scale_(scale) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is turned away too.
    if (!(scale > 0 && finite(scale)) || !(size.width > 0 && size.height > 0) || !finite(size.width) ||
        !finite(size.height))
        return;
    // A hair of slack so 320 × 2.0000000001 does not grow a pixel.
    const Float w = std::ceil(size.width * scale - 1e-6);
    const Float h = std::ceil(size.height * scale - 1e-6);
    // Checked before the casts, as converting a value beyond int's range is undefined.
    if (w > platform::Bitmap::kMaxSide || h > platform::Bitmap::kMaxSide) return;
    impl_->surface = detail::createSurface(static_cast<int>(w), static_cast<int>(h));
    if (!impl_->surface) return;
    impl_->width = static_cast<int>(w);
    impl_->height = static_cast<int>(h);
    // The surface is sized in pixels, but with this scale cairo takes coordinates in points, so
    // ops are replayed unconverted.
    cairo_surface_set_device_scale(impl_->surface.get(), scale, scale);
}

Painter::~Painter() = default;

bool Painter::isValid() const { return impl_->surface != nullptr; }
int Painter::pixelWidth() const { return impl_->width; }
int Painter::pixelHeight() const { return impl_->height; }

void Painter::clear(const Color& color) {
    if (!isValid()) return;
    detail::ContextPtr cr(cairo_create(impl_->surface.get()));
    // SOURCE overwrites alpha as well, so a transparent colour erases; the default operator would
    // leave the old pixels under it.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    setSource(cr.get(), color);
    cairo_paint(cr.get());
}

void Painter::paint(const Canvas& canvas) {
    if (!isValid()) return;
    detail::ContextPtr cr(cairo_create(impl_->surface.get()));
    Replayer(cr.get(), TextMeasurer::engine()).run(canvas.ops());
    // A cairo context keeps its first error, so one check at the end covers the whole replay. What
    // was drawn before the error stays.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        platform::logError(std::string("painter: drawing failed: ") + cairo_status_to_string(cairo_status(cr.get())));
}

std::optional<platform::Bitmap> Painter::bitmap() const {
    if (!isValid()) return std::nullopt;
    return detail::bitmapFromSurface(impl_->surface.get());
}

std::optional<platform::Bytes> Painter::pngData() const {
    if (!isValid()) return std::nullopt;
    // Cairo asks for a flush before its pixel memory is read directly.
    cairo_surface_flush(impl_->surface.get());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(impl_->width) * 4);
    platform::Bytes out;
    // A first guess of a sixteenth of the raw size, which the buffer may outgrow: 640 × 960 pixels
    // reserve 153,600 bytes.
    out.reserve(row.size() * static_cast<std::size_t>(impl_->height) / 16);
    if (!writeFastPng(impl_->surface.get(), row.data(), out)) return std::nullopt;
    return out;
}

bool Painter::writePNG(const std::string& path) const {
    const std::optional<platform::Bytes> png = pngData();
    // No file is written when encoding fails.
    return png && platform::writeFileAtomically(path, *png);
}

}  // namespace ui
