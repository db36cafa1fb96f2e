/*
 * Makes and reworks pictures: avatars looked up by key, tints, crops, scaled copies, gradients,
 * split fills and a number badge. Most functions record commands on a Canvas through render(),
 * which paints them into a fresh bitmap at a given number of pixels per point; gradients, tints,
 * crops and the shadow blur work on pixels directly. A missing source picture or an undrawable
 * size generally ends in a null picture, so callers must check. The two avatar functions differ in
 * control flow: one waits for the network, the other hands back a default picture and reports
 * later.
 */
#include "app/common/ui_image_ex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "platform/image/bitmap.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/ui/font.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/painter.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

using ui::Canvas;
using ui::Color;
using ui::Float;
using ui::ImagePtr;
using ui::Point;
using ui::Rect;
using ui::Size;

namespace {

constexpr const char* kDefaultAvatar = "chatListCellHead.png";

// NaN, infinite, zero and negative sides all fail here.
bool drawable(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

Float screenScale() { return ui::Screen::main().scale(); }

// A picture of `size` points at `scale`, starting transparent, with what
// `draw` records on it.
ImagePtr render(Size size, Float scale, const std::function<void(Canvas&)>& draw) {
    if (!drawable(size)) return nullptr;
    ui::Painter painter(size, scale);
    if (!painter.isValid()) return nullptr;
    Canvas canvas;
    // The callback runs before render() returns, so the callers' lambdas can capture their locals
    // by reference. Pixels appear only at paint().
    draw(canvas);
    painter.paint(canvas);
    auto bitmap = painter.bitmap();
    if (!bitmap) return nullptr;
    return ui::Image::fromBitmap(std::move(*bitmap), scale);
}

// A canvas whose pixel size is truncated to whole pixels: the point size
// that gives exactly floor(size × scale) pixels.
Size truncatedToPixels(Size size, Float scale) {
    // At scale 2 a width of 33.4 points is 66.8 pixels, cut to 66, which gives 33 points.
    return {std::floor(size.width * scale) / scale, std::floor(size.height * scale) / scale};
}

Rect wholeRect(const ImagePtr& image) { return Rect(Point::zero(), image->size()); }

// Everything drawn afterwards is mirrored left to right within `width`.
void mirror(Canvas& canvas, Float width) {
    // A point drawn at x lands at width - x, so 10 goes to 90 within 100. The shift is needed
    // because the flip alone would put everything at negative x.
    canvas.translate(width, 0);
    canvas.scale(-1, 1);
}

Float mix(Float a, Float b, Float t) { return a + (b - a) * t; }

// Rounds to the nearest byte, so 0.5 becomes 128; the clamp keeps the cast in range.
std::uint8_t byteOf(Float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

// A vertical two-colour gradient of w × h pixels, color1 at the bottom edge
// and color2 at the top edge (the drawing space's y grows upwards), sampled
// at pixel centres. `overBlack` composites the colours on an opaque black
// canvas (a bitmap without alpha); otherwise they keep their alpha.
std::optional<platform::Bitmap> gradientBitmap(const Color& color1, const Color& color2, int w, int h,
                                               bool overBlack) {
    auto bitmap = platform::Bitmap::create(w, h);
    if (!bitmap) return std::nullopt;
    for (int row = 0; row < h; ++row) {
        // Distance from the bottom edge, as a fraction of the height.
        const Float t = (h - row - 0.5) / h;
        // With 4 rows, t is 0.875, 0.625, 0.375 and 0.125 from the top row down, so even the outer
        // rows are slight mixtures rather than the pure end colours.
        Color c = Color::rgba(mix(color1.r, color2.r, t), mix(color1.g, color2.g, t), mix(color1.b, color2.b, t),
                              mix(color1.a, color2.a, t));
        // Half-transparent white becomes opaque mid-grey: 1 × 0.5 in each component, with alpha 1.
        if (overBlack) c = Color::rgba(c.r * c.a, c.g * c.a, c.b * c.a, 1);
        const std::uint8_t px[4] = {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
        for (int x = 0; x < w; ++x) std::copy(px, px + 4, bitmap->pixel(x, row));
    }
    return bitmap;
}

// Source-atop: every pixel keeps its alpha and takes the colour, mixed with
// what was there by the colour's own alpha.
ImagePtr tint(const ImagePtr& image, const Color& color, Float scale) {
    if (!image) return nullptr;
    // Redrawing yields a new picture at the requested scale, so the pixel edits below do not touch
    // the caller's image.
    ImagePtr drawn = render(image->size(), scale, [&](Canvas& c) { c.drawImage(image, wholeRect(image)); });
    if (!drawn) return nullptr;
    platform::Bitmap bitmap = drawn->bitmap();
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint8_t* p = bitmap.pixel(x, y);
            // The alpha byte is left alone throughout, so the shape and its soft edges survive the
            // tint.
            if (p[3] == 0) continue;
            const Float rgb[3] = {color.r, color.g, color.b};
            // Red at alpha 0.5 over a white pixel gives red 255 and green and blue 128; at alpha 1
            // the old colour vanishes entirely.
            for (int i = 0; i < 3; ++i) p[i] = byteOf(rgb[i] * color.a + (p[i] / 255.0) * (1 - color.a));
        }
    }
    return ui::Image::fromBitmap(std::move(bitmap), scale);
}

// The aspect-fit size of (w, h) within `target`, never enlarged; the
// target itself when either height is zero.
Size fitWithin(Size own, Size target) {
    // Both heights are divisors in the ratios below.
    if (target.height == 0 || own.height == 0) return target;
    if (own.width < target.width && own.height < target.height) return own;
    // The relatively wider picture is bound by the width, the other by the height: into 100 × 100,
    // 400 × 200 becomes 100 × 50 and 200 × 400 becomes 50 × 100.
    if (own.width / own.height >= target.width / target.height)
        return {target.width, target.width * own.height / own.width};
    return {target.height * own.width / own.height, target.height};
}

// A box blur of the alpha channel, three passes (close to a Gaussian).
void blurAlpha(platform::Bitmap& bitmap, int radius) {
    if (radius <= 0) return;
    const int w = bitmap.width, h = bitmap.height;
    std::vector<int> line;
    // One pass averages along rows or along columns; alternating the two spreads the alpha in both
    // directions. The colour bytes stay as they are.
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, m = horizontal ? h : w;
        line.assign(static_cast<std::size_t>(n), 0);
        for (int j = 0; j < m; ++j) {
            // The line is copied first because its pixels are overwritten while their old values
            // are still needed for neighbouring averages.
            for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = (horizontal ? bitmap.pixel(i, j) : bitmap.pixel(j, i))[3];
            for (int i = 0; i < n; ++i) {
                int sum = 0, count = 0;
                // The window is cut at the ends and divided by the pixels it really holds, so
                // edges do not fade: with radius 2, pixel 0 of a long line averages pixels 0 to 2
                // and divides by 3.
                for (int k = std::max(0, i - radius); k <= std::min(n - 1, i + radius); ++k) {
                    sum += line[static_cast<std::size_t>(k)];
                    ++count;
                }
                (horizontal ? bitmap.pixel(i, j) : bitmap.pixel(j, i))[3] =
                    static_cast<std::uint8_t>(sum / std::max(count, 1));
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

}  // namespace

ImagePtr UIImageEx::imageFromColor(const Color& color) { return ui::Image::fromColor(color, {1, 1}, 1); }

// The key is both the cache key and the address to fetch.
ImagePtr UIImageEx::imageWithKey(const std::string& key, bool /*isGroup*/) {
    ui::ImageCache& cache = ui::ImageCache::shared();
    if (!key.empty()) {
        if (ImagePtr cached = cache.imageFromDisk(key)) {
            cache.store(key, cached);
            return cached;
        }
        platform::HttpRequest request = platform::HttpRequest::get(key);
        request.timeoutSeconds = kAvatarTimeout;
        // Blocks the calling thread until the answer or the timeout, so keep this function off the
        // user-interface thread.
        platform::HttpResult result = platform::HttpClient::sendSync(std::move(request));
        // An error page is not the avatar, even when it decodes.
        if (result.response && result.response->status >= 200 && result.response->status < 300) {
            const std::string& text = result.response->body;
            const platform::Bytes body(text.begin(), text.end());
            if (ImagePtr image = ui::Image::fromData(body)) {
                cache.store(key, image, &body);
                return image;
            }
        }
    }
    // Reached for an empty key, a failed request or a body that does not decode. Nothing is stored
    // under the key then, so a later call can try the network again.
    return ui::Image::named(kDefaultAvatar);
}

ImagePtr UIImageEx::imageWithKeyInBackground(const std::string& key, bool /*isGroup*/,
                                             std::function<void(const ImagePtr& image)> arrived) {
    if (key.empty()) return ui::Image::named(kDefaultAvatar);
    ui::ImageCache& cache = ui::ImageCache::shared();
    // A cached picture is only returned; the callback is not called for it, nor for an empty key.
    if (ImagePtr cached = cache.imageForKey(key)) return cached;
    // The callback is moved into the loader's closure because the load may finish after this
    // function has returned. A failed load is silent, leaving the caller with the default avatar.
    ui::ImageLoader::shared().load(key, [arrived = std::move(arrived)](const ui::ImageLoadResult& result) {
        if (result.image && arrived) arrived(result.image);
    });
    return ui::Image::named(kDefaultAvatar);
}

ImagePtr UIImageEx::normalizeSize(const ImagePtr& image) { return image; }

// The dpi has no effect: the caller gets the same shared picture back, not a copy.
ImagePtr UIImageEx::setDPI(const ImagePtr& image, int /*dpi*/) { return image; }

ImagePtr UIImageEx::scaleToSize(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    // At scale 1 the size counts pixels as well as points. The picture is stretched to fill it,
    // without keeping its proportions.
    return render(size, 1, [&](Canvas& c) { c.drawImage(image, Rect(Point::zero(), size)); });
}

ImagePtr UIImageEx::compressWithImage(const ImagePtr& image, Float width) {
    if (!image) return nullptr;
    const Size own = image->size();
    // A 200 × 100 picture limited to width 50 gets height 100 / (200 / 50) = 25. One that is
    // narrow enough is returned as it is, at its own scale.
    if (own.width > width) return scaleToSize(image, {width, own.height / (own.width / width)});
    return image;
}

// Rendered at one pixel per point, so a picture of higher density loses detail;
// tintedImageUsingColor2 renders at the screen's scale instead.
ImagePtr UIImageEx::tintedImageUsingColor(const ImagePtr& image, const Color& color) { return tint(image, color, 1); }

ImagePtr UIImageEx::tintedImageUsingColor2(const ImagePtr& image, const Color& color) {
    return tint(image, color, screenScale());
}

// The first picture sets the canvas size and lies below; the second is drawn over it from the top
// left at its own size, and whatever sticks out is cut.
ImagePtr UIImageEx::addImage(const ImagePtr& image1, const ImagePtr& image2) {
    if (!image1) return nullptr;
    return render(image1->size(), 1, [&](Canvas& c) {
        c.drawImage(image1, wholeRect(image1));
        if (image2) c.drawImage(image2, wholeRect(image2));
    });
}

// The roles are reversed from the overload above: the second picture is the background and sets
// the size, and the first goes on top in the given frame. Only the background is required.
ImagePtr UIImageEx::addImage(const ImagePtr& image1, const ImagePtr& image2, const Rect& img1Frame) {
    if (!image2) return nullptr;
    return render(image2->size(), screenScale(), [&](Canvas& c) {
        c.drawImage(image2, wholeRect(image2));
        if (image1) c.drawImage(image1, img1Frame);
    });
}

ImagePtr UIImageEx::imageFromImage(const ImagePtr& image, const Rect& pixelRect) {
    if (!image) return nullptr;
    // Turns negative widths and heights into the equivalent positive rectangle, so that the
    // minimum and maximum edges below are in order.
    const Rect r = pixelRect.standardized();
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) ||
        !std::isfinite(r.size.height))
        return nullptr;
    // The rectangle grown to whole pixels, then kept inside the bitmap.
    const Float x0 = std::max(0.0, std::floor(r.minX()));
    const Float y0 = std::max(0.0, std::floor(r.minY()));
    // A span from 10.3 to 20.2 covers pixels 10 up to but excluding 21, which makes 11 columns.
    const Float x1 = std::min<Float>(image->pixelWidth(), std::ceil(r.maxX()));
    const Float y1 = std::min<Float>(image->pixelHeight(), std::ceil(r.maxY()));
    // A rectangle that is empty or wholly outside the picture stops here, so the width and height
    // below are at least 1 and the casts stay within the bitmap's range.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    const int left = static_cast<int>(x0), top = static_cast<int>(y0);
    const int w = static_cast<int>(x1) - left, h = static_cast<int>(y1) - top;
    auto out = platform::Bitmap::create(w, h);
    if (!out) return nullptr;
    const platform::Bitmap& src = image->bitmap();
    // The output's row length sets how much is copied, starting at the left edge of the crop
    // within each source row.
    for (int y = 0; y < h; ++y) std::copy_n(src.pixel(left, top + y), out->rowBytes(), out->pixel(0, y));
    return ui::Image::fromBitmap(std::move(*out), 1);
}

ImagePtr UIImageEx::getImageWithColor(const Color& color, Size size) {
    return render(size, 1, [&](Canvas& c) { c.fillRect(Rect(Point::zero(), size), color); });
}

ImagePtr UIImageEx::getGradiImage(const Color& color1, const Color& color2, Size size) {
    if (!drawable(size)) return nullptr;
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // drawable() lets a side of 0.5 through, but it truncates to 0 pixels, hence this second
    // check.
    if (w <= 0 || h <= 0) return nullptr;
    auto bitmap = gradientBitmap(color1, color2, w, h, true);
    if (!bitmap) return nullptr;
    return ui::Image::fromBitmap(std::move(*bitmap), 1);
}

ImagePtr UIImageEx::getGradiImage(const Color& color1, const Color& color2, Size size, Float round) {
    if (!drawable(size)) return nullptr;
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) return nullptr;
    // Unlike the square-cornered overload, this one keeps the colours' alpha rather than
    // flattening them on black.
    auto bitmap = gradientBitmap(color1, color2, w, h, false);
    if (!bitmap) return nullptr;
    ImagePtr gradient = ui::Image::fromBitmap(std::move(*bitmap), 1);
    // The truncated size is used for the canvas too, so gradient pixels and canvas pixels match
    // one to one at scale 1.
    const Size whole(w, h);
    return render(whole, 1, [&](Canvas& c) {
        const Rect box(Point::zero(), whole);
        // The clip must be set before the drawing it limits; the corners outside it stay
        // transparent. A radius of zero or less gives a plain rectangle.
        c.clipToPath(round > 0 ? ui::Path::roundedRect(box, round) : ui::Path::rect(box));
        c.drawImage(gradient, box);
    });
}

ImagePtr UIImageEx::getSplitLine(const Color&, const Color&, Size) { return nullptr; }

ImagePtr UIImageEx::getMirror(const ImagePtr& image) {
    if (!image) return nullptr;
    return render(image->size(), screenScale(), [&](Canvas& c) {
        mirror(c, image->size().width);
        c.drawImage(image, wholeRect(image));
    });
}

ImagePtr UIImageEx::convertToFitSizeNew(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    if (size == image->size()) return image;
    // The ratios are taken from pixels, not points, so the picture's own scale does not affect the
    // result.
    const Float pw = image->pixelWidth(), ph = image->pixelHeight();
    const Float rw = static_cast<float>(size.width / pw), rh = static_cast<float>(size.height / ph);
    // The smaller ratio applies only when both sides would grow; otherwise the width decides. Into
    // 200 × 200, 100 × 50 pixels are doubled to 200 × 100 and placed at y = 50. Into 100 × 100,
    // 100 × 400 pixels keep their size and start at y = -150, so top and bottom are cut.
    const Float ratio = (rw > 1 && rh > 1) ? std::min(rw, rh) : rw;
    const Float scale = screenScale();
    return render(truncatedToPixels(size, scale), scale, [&](Canvas& c) {
        c.drawImage(image, Rect(std::trunc((size.width - pw * ratio) / 2), std::trunc((size.height - ph * ratio) / 2),
                                pw * ratio, ph * ratio));
    });
}

ImagePtr UIImageEx::convertToFitSize(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    if (size == image->size()) return image;
    const Size result = fitWithin(image->size(), size);
    const Float scale = screenScale();
    // The canvas is the fitted size, without bars. At scale 2, 300 × 100 into 100 × 100 fits as
    // 100 × 33.33, cut to 66 pixel rows or 33 points; drawing into that same cut size fills the
    // last row completely.
    const Size canvas = truncatedToPixels(result, scale);
    return render(canvas, scale, [&](Canvas& c) { c.drawImage(image, Rect(Point::zero(), canvas)); });
}

ImagePtr UIImageEx::addBackgroundWithColor(const ImagePtr& image, const Color& color, Size size) {
    if (!image) return nullptr;
    const Size own = image->size();
    if (size == own) return image;
    Rect place(Point::zero(), size);
    if (size.height != 0 && own.height != 0) {
        const Size fitted = fitWithin(own, size);
        // Centres the fitted picture and leaves the colour showing around it: a 50 × 50 picture on
        // 100 × 80 keeps its size and sits at (25, 15).
        place = Rect((size.width - fitted.width) / 2, (size.height - fitted.height) / 2, fitted.width, fitted.height);
    }
    return render(size, screenScale(), [&](Canvas& c) {
        c.fillRect(Rect(Point::zero(), size), color);
        c.drawImage(image, place);
    });
}

ImagePtr UIImageEx::cutToSize(const ImagePtr& image, Float limit) {
    if (!image) return nullptr;
    const Size own = image->size();
    // Only the longer side is held to the limit and the other follows: 400 × 200 with limit 100
    // gets ratio 0.25 and becomes 100 × 50. A smaller picture keeps ratio 1.
    Float ratio = 1;
    if (own.width >= own.height && own.width > limit)
        ratio = limit / own.width;
    else if (own.width < own.height && own.height > limit)
        ratio = limit / own.height;
    const Size result(own.width * ratio, own.height * ratio);
    return render(result, screenScale(), [&](Canvas& c) {
        // The copy comes out flipped left to right, even when its size does not change.
        mirror(c, result.width);
        c.drawImage(image, Rect(Point::zero(), result));
    });
}

ImagePtr UIImageEx::getSplitColor(Float ratio, const Color& color1, const Color& color2, Size size, int fangxiang) {
    const Float w = size.width, h = size.height;
    return render(size, screenScale(), [&](Canvas& c) {
        // The ratio is color1's share, measured from the top for 0, from the right for 1 and from
        // the left for 2. With ratio 0.3, width 100 and direction 1, color1 covers x from 70 to
        // 100. Other directions leave the picture transparent.
        switch (fangxiang) {
            case 0:
                c.fillRect(Rect(0, 0, w, ratio * h), color1);
                c.fillRect(Rect(0, ratio * h, w, h - ratio * h), color2);
                break;
            case 1:
                c.fillRect(Rect(w - ratio * w, 0, ratio * w, h), color1);
                c.fillRect(Rect(0, 0, w - ratio * w, h), color2);
                break;
            case 2:
                c.fillRect(Rect(0, 0, ratio * w, h), color1);
                c.fillRect(Rect(ratio * w, 0, w - ratio * w, h), color2);
                break;
            default:
                break;
        }
    });
}

ImagePtr UIImageEx::getImgWithImg(const ImagePtr& image, const Color& tintColor, const std::string& text,
                                  const Color& textColor, int origin) {
    ImagePtr tinted = tintedImageUsingColor(image, tintColor);
    // Only the picture is mirrored, before composing, so the text stays readable.
    if (tinted && origin == 1) tinted = getMirror(tinted);
    if (!tinted) return nullptr;
    const Float iw = tinted->size().width, ih = tinted->size().height;
    const ui::Font font = ui::Font::systemFont(13);
    const Size textSize =
        ui::TextMeasurer::shared().boundingRect(text, font, {999, ui::kFloatMax}, ui::LineBreakMode::WordWrap).size;
    const Float tw = textSize.width, th = textSize.height;
    // Room for the picture, a 10-point gap and the text, in whole points. A 20-point picture with
    // 50-point text gives 80: origin 0 puts the text at x = 30, origin 1 puts the text at 0 and
    // the picture at 60. Other origins leave the canvas empty.
    const Size canvas(std::trunc(iw + tw + 10), std::trunc(ih));
    return render(canvas, screenScale(), [&](Canvas& c) {
        if (origin == 0) {
            c.drawImage(tinted, Rect(0, 0, iw, ih));
            c.drawText(text, Rect(iw + 10, (ih - th) / 2, tw, th), font, textColor, ui::TextAlignment::Center);
        } else if (origin == 1) {
            c.drawImage(tinted, Rect(tw + 10, 0, iw, ih));
            c.drawText(text, Rect(0, (ih - th) / 2, tw, th), font, textColor, ui::TextAlignment::Center);
        }
    });
}

ui::Path UIImageEx::createBadgePathForTextSize(Size textSize) {
    const Float r = std::ceil((textSize.height + 3) / 2);
    const Float d = 2 * r;
    // Text of 20 × 15 gives r = 9, d = 18 and a length of 12.5 + 18 = 30.5. Text of 7 × 15 makes
    // the stretch negative, so the length falls back to d and the badge is a circle.
    const Float stretch = textSize.width - textSize.height / 2;
    const Float length = stretch > 0 ? stretch + d : d;
    // Each cap is two quarter circles (cubic curves whose control points stay
    // within the capsule's box, so the path's bounds are exactly L × d),
    // from 3π/2 to π/2 through π on the left, and back through 0 on the right.
    constexpr Float k = 0.5522847498307936;  // 4/3 · tan(π/8)
    const Float cx = length - r;
    ui::Path path;
    path.moveTo({r, 0});
    path.curveTo({r - k * r, 0}, {0, r - k * r}, {0, r});
    path.curveTo({0, r + k * r}, {r - k * r, d}, {r, d});
    path.lineTo({cx, d});
    path.curveTo({cx + k * r, d}, {length, r + k * r}, {length, r});
    path.curveTo({length, r - k * r}, {cx + k * r, 0}, {cx, 0});
    // Returns to the starting point without closing the path; addNumberBadge closes it before
    // stroking.
    path.lineTo({r, 0});
    return path;
}

ImagePtr UIImageEx::addNumberBadge(const ImagePtr& image, const std::string& text, Point point) {
    if (!image) return nullptr;
    const Size size = image->size();
    const Float scale = screenScale();
    if (!drawable(size)) return nullptr;
    const ui::Font font = ui::Font::boldSystemFont(12);
    const Size textSize = ui::TextMeasurer::shared().sizeOfLine(text, font);
    ui::Path badge = createBadgePathForTextSize(textSize);
    badge.close();
    const Rect box = badge.bounds();
    const Float W = std::ceil(box.size.width), H = std::ceil(box.size.height);
    // The shadow is painted in picture coordinates and needs the moved path; the badge itself is
    // drawn later by moving the canvas, so it uses the path at the origin.
    const ui::Path placed = badge.transformed(ui::AffineTransform::makeTranslation(point.x, point.y));

    // The drop shadow of the shadowed pass (fill, then the 2-point outline):
    // black at half alpha, 3 points lower, blurred by 4 points.
    ImagePtr shadow;
    {
        ui::Painter painter(size, scale);
        Canvas only;
        only.translate(0, 3);
        only.setFillColor(Color::black().withAlpha(0.5));
        only.fillPath(placed);
        only.setStrokeColor(Color::black().withAlpha(0.5));
        only.setLineWidth(2);
        only.strokePath(placed);
        // When no bitmap can be had, the shadow stays null and the badge is drawn without it.
        if (painter.isValid()) {
            painter.paint(only);
            if (auto bitmap = painter.bitmap()) {
                // The radius is in pixels: at scale 2 it is 4, applied in each of the blur's three
                // rounds.
                blurAlpha(*bitmap, static_cast<int>(std::lround(2 * scale)));
                shadow = ui::Image::fromBitmap(std::move(*bitmap), scale);
            }
        }
    }

    // The shine over the upper part: white from 0.8 alpha to clear.
    ImagePtr shine;
    {
        // With H = 18 and scale 2 this is 23.4, rounded up to 24 rows; at least one row keeps the
        // bitmap size valid. One column is enough, since the strip is stretched across the badge
        // when drawn.
        const int ph = std::max(1, static_cast<int>(std::ceil(0.65 * H * scale)));
        // Top row first: the gradient bitmap puts its second colour on top.
        if (auto bitmap = gradientBitmap(Color::white().withAlpha(0), Color::white().withAlpha(0.8), 1, ph, false))
            shine = ui::Image::fromBitmap(std::move(*bitmap), 1);
    }

    // The canvas keeps the picture's size, so parts of the badge beyond its edges are cut off.
    return render(size, scale, [&](Canvas& c) {
        c.drawImage(image, wholeRect(image));
        if (shadow) c.drawImage(shadow, wholeRect(shadow));
        c.save();
        c.setLineWidth(2);
        c.setStrokeColor(Color::white());
        c.setFillColor(Color::red());
        c.translate(point.x, point.y);
        // Twice, as the shadowed pass and the plain one on top of it.
        for (int pass = 0; pass < 2; ++pass) {
            // The outline comes after the fill so that its inner half covers the red edge.
            c.fillPath(badge);
            c.strokePath(badge);
        }
        c.clipToPath(badge);
        ui::Path shape;
        shape.moveTo({0, 0});
        shape.lineTo({0, 0.25 * H});
        // The lower edge of the shine starts at a quarter of the height on both sides and sags to
        // 0.55 H in the middle, as the control points pull the curve without lying on it.
        shape.curveTo({0, 0.65 * H}, {W, 0.65 * H}, {W, 0.25 * H});
        shape.lineTo({W, 0});
        shape.close();
        c.save();
        // Adds to the badge clip set above, so the shine stays inside both shapes.
        c.clipToPath(shape);
        if (shine) c.drawImage(shine, Rect(0, 0, W, 0.65 * H));
        c.restore();
        c.restore();
        // Both restores have undone the clips and the shift, so the text position adds the point
        // itself, centring the measured text in the badge's box.
        c.drawText(text, Rect(point.x + (W - textSize.width) / 2, point.y + (H - textSize.height) / 2,
                              textSize.width, textSize.height),
                   font, Color::white(), ui::TextAlignment::Left, ui::LineBreakMode::Clip, 1);
    });
}
