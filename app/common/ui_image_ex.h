#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// Image helpers shared by the screens: one-colour images for bar and button
// backgrounds, avatars by address with a default picture, and drawing
// operations (scaling, tinting, composing, gradients, split colours,
// mirroring, fitting, a number badge).
//
// "Screen scale" operations draw at the main screen's scale and give an image
// of the requested size in points at full resolution; "scale 1" operations
// give an image whose pixels are its points. All are stateless and run on
// the calling thread. A missing image or an empty size gives an empty
// pointer.
class UIImageEx {
public:
    // A 1 × 1 image (scale 1) filled with the colour.
    static ui::ImagePtr imageFromColor(const ui::Color& color);

    // The picture cached under `key`, else downloaded from `key` as an
    // address (blocking the calling thread) and cached, else the default
    // avatar "chatListCellHead.png". `isGroup` is accepted and ignored:
    // groups and contacts share the default. Never empty unless the default
    // resource itself is missing.
    static ui::ImagePtr imageWithKey(const std::string& key, bool isGroup);
    // Time-out of the download in imageWithKey (seconds).
    static constexpr double kAvatarTimeout = 30;
    // imageWithKey without waiting, for rows drawn while a list scrolls:
    // the cached picture at once; otherwise "chatListCellHead.png" at once
    // and a download in the background whose picture (only a good one, then
    // cached) reaches `arrived` on the main loop. Main thread.
    static ui::ImagePtr imageWithKeyInBackground(const std::string& key, bool isGroup,
                                                 std::function<void(const ui::ImagePtr& image)> arrived);

    // --- normalize: both give the image itself.
    static ui::ImagePtr normalizeSize(const ui::ImagePtr& image);
    static ui::ImagePtr setDPI(const ui::ImagePtr& image, int dpi);

    // --- scale
    // The image drawn into exactly `size` at scale 1 (aspect not kept).
    static ui::ImagePtr scaleToSize(const ui::ImagePtr& image, ui::Size size);
    // Wider than `width`: scaled to that width with its aspect kept;
    // otherwise the image itself.
    static ui::ImagePtr compressWithImage(const ui::ImagePtr& image, ui::Float width);

    // --- tint: every pixel keeps its alpha and takes the colour.
    static ui::ImagePtr tintedImageUsingColor(const ui::ImagePtr& image, const ui::Color& color);   // scale 1
    static ui::ImagePtr tintedImageUsingColor2(const ui::ImagePtr& image, const ui::Color& color);  // screen scale

    // --- combine
    // Scale 1, image1's size: image1, then image2 over it at its own size.
    static ui::ImagePtr addImage(const ui::ImagePtr& image1, const ui::ImagePtr& image2);
    // Screen scale, image2's size: image2, then image1 into `img1Frame`.
    static ui::ImagePtr addImage(const ui::ImagePtr& image1, const ui::ImagePtr& image2, const ui::Rect& img1Frame);
    // The rectangle (pixel coordinates) cut out of the image's bitmap; empty
    // when the rectangle lies outside it.
    static ui::ImagePtr imageFromImage(const ui::ImagePtr& image, const ui::Rect& pixelRect);
    // Scale 1, `size` filled with the colour.
    static ui::ImagePtr getImageWithColor(const ui::Color& color, ui::Size size);
    // Vertical gradient of `size` pixels, opaque: color1 at the bottom edge,
    // color2 at the top edge (scale 1).
    static ui::ImagePtr getGradiImage(const ui::Color& color1, const ui::Color& color2, ui::Size size);
    // The same clipped to a rounded rectangle of corner radius `round`; the
    // corners outside stay transparent.
    static ui::ImagePtr getGradiImage(const ui::Color& color1, const ui::Color& color2, ui::Size size,
                                      ui::Float round);
    // Gives no image.
    static ui::ImagePtr getSplitLine(const ui::Color& color1, const ui::Color& color2, ui::Size size);
    // Screen scale: the image mirrored left to right.
    static ui::ImagePtr getMirror(const ui::ImagePtr& image);
    // The image centred in `size` (screen scale), scaled by its pixel ratio.
    static ui::ImagePtr convertToFitSizeNew(const ui::ImagePtr& image, ui::Size size);
    // The image reduced (never enlarged) to fit within `size`, aspect kept.
    static ui::ImagePtr convertToFitSize(const ui::ImagePtr& image, ui::Size size);
    // The image fitted and centred on `size` filled with the colour.
    static ui::ImagePtr addBackgroundWithColor(const ui::ImagePtr& image, const ui::Color& color, ui::Size size);
    // The image reduced so that its longer side is at most `limit`, mirrored.
    static ui::ImagePtr cutToSize(const ui::ImagePtr& image, ui::Float limit);
    // Two-colour split at screen scale: direction 0 color1 on the top band of
    // ratio × height, 1 on the right band of ratio × width, 2 on the left
    // band; color2 on the rest; other directions a transparent image.
    static ui::ImagePtr getSplitColor(ui::Float ratio, const ui::Color& color1, const ui::Color& color2,
                                      ui::Size size, int fangxiang);
    // The image tinted (mirrored for side 1) with the text (system font of
    // 13 points) beside it: side 0 text on the right, side 1 text on the
    // left; other sides give a transparent image of that size.
    static ui::ImagePtr getImgWithImg(const ui::ImagePtr& image, const ui::Color& tintColor, const std::string& text,
                                      const ui::Color& textColor, int origin);
    // The capsule outline of a number badge around a text of `textSize`.
    static ui::Path createBadgePathForTextSize(ui::Size textSize);
    // The image with a red number badge showing `text` with its top-left
    // corner at `point`.
    static ui::ImagePtr addNumberBadge(const ui::ImagePtr& image, const std::string& text, ui::Point point);
};
