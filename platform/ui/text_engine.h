#pragma once

// Internal to the UI layer: the Pango set-up behind TextMeasurer, shared
// with the painter so that measured and drawn text come from one layout.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/text_measurer.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIMBO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIMBO_LEAK_CHECKER 1
#endif
#endif
#if defined(VIMBO_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace ui::detail {

// Fontconfig links its patterns and character sets through offset-encoded
// pointers that the leak checker cannot follow, so the fonts, rules and
// patterns that Pango caches for the process's life would be reported as
// lost. Allocations made while one of these lives are not reported.
struct LeakCheckPause {
#if defined(VIMBO_LEAK_CHECKER)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() {}  // user-provided, so a guard is never "unused"
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// The file of the one face every font is drawn with.
inline constexpr const char* kPinnedFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline constexpr const char* kPinnedFontFamily = "WenQuanYi Micro Hei";

// A layout built for a text and its options, with the lines that are shown.
struct BuiltLayout {
    GObjectPtr<PangoLayout> layout;
    TextLayout result;
    // The Pango line of each shown line, offset from its line's start to
    // where the line is drawn (Pango units are converted to points).
    struct Placed {
        PangoLayoutLine* line = nullptr;
        Float x = 0;
    };
    std::vector<Placed> placed;
};

}  // namespace ui::detail

namespace ui {

struct TextMeasurer::Impl {
    Impl();
    ~Impl();

    // Everything below needs the lock held.
    std::mutex mutex;
    struct Lock {
        explicit Lock(Impl& impl) : guard(impl.mutex) {}
        std::lock_guard<std::mutex> guard;
        detail::LeakCheckPause pause;
    };

    // Colours are attached only when drawing (`forDrawing`): the layout is
    // otherwise the same, so drawing matches measuring.
    detail::BuiltLayout build(const AttributedString& text, const Font& defaultFont, const TextLayoutOptions& options,
                              bool forDrawing);
    FontMetrics metrics(const Font& font);
    // Draws the op with its rect's top-left at the current user origin.
    void draw(cairo_t* cr, const DrawTextOp& op);
    // Releases the engine; later calls measure and draw nothing.
    void shutdown();

    FcConfig* config = nullptr;
    detail::GObjectPtr<PangoFontMap> fontMap;
    detail::GObjectPtr<PangoContext> context;
    bool fontLoaded = false;
    // Metrics by size and boldness: fonts ask for them often (lineHeight()).
    std::map<std::pair<Float, bool>, FontMetrics> metricsCache;
};

}  // namespace ui
