#pragma once

// Internal to the UI layer: moving pixels between platform::Bitmap
// (straight RGBA bytes) and cairo image surfaces (premultiplied ARGB32).

#include <cairo.h>

#include <memory>
#include <optional>

#include "platform/image/bitmap.h"

namespace ui::detail {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const {
        if (s) cairo_surface_destroy(s);
    }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct ContextDestroy {
    void operator()(cairo_t* cr) const {
        if (cr) cairo_destroy(cr);
    }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

struct PatternDestroy {
    void operator()(cairo_pattern_t* p) const {
        if (p) cairo_pattern_destroy(p);
    }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDestroy>;

// A transparent ARGB32 surface; nullptr when cairo cannot make it.
SurfacePtr createSurface(int width, int height);
// nullptr for an invalid bitmap.
SurfacePtr surfaceFromBitmap(const platform::Bitmap& bitmap);
// nullopt unless an ARGB32 image surface.
std::optional<platform::Bitmap> bitmapFromSurface(cairo_surface_t* surface);

}  // namespace ui::detail
