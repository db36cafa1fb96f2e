/*
 * Lays out attributed text with Pango in one pinned font family, to report sizes, line ranges and
 * baselines in points or to paint the lines with cairo. Measuring and drawing share Impl::build,
 * so equal limits and options give equal line breaks. build turns the text and its runs into a
 * Pango layout, collects the lines and, where the limits cut them, may lay out again with an
 * ellipsis. One font map, context and metrics cache serve every call on a measurer, so callers
 * hold Impl::Lock around build and metrics. Once the context is gone, layouts come back empty.
 */
#include "platform/ui/text_measurer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/text/utf16.h"
#include "platform/ui/text_engine.h"

namespace ui {

namespace {

// The pinned face has no bold style: ask for synthetic emboldening when a
// bold weight is wanted, as the usual system configuration would.
constexpr const char* kFontConfigRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// Deleters like this one let unique_ptr release Pango objects on every path out of a function.
struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct AttrListUnref {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};

struct IterFree {
    void operator()(PangoLayoutIter* i) const { pango_layout_iter_free(i); }
};

// The size is absolute, in device units, so no resolution scales it: 17 points become 17 * 1024 =
// 17408 Pango units.
FontDescriptionPtr describe(const Font& font) {
    FontDescriptionPtr d(pango_font_description_new());
    // The static variant keeps the pointer instead of copying the name, so the family name must
    // outlive every description.
    pango_font_description_set_family_static(d.get(), detail::kPinnedFontFamily);
    // Pango keeps sizes as integers of 1/1024 point: keep absurd sizes from a
    // layout table within what it can hold.
    pango_font_description_set_absolute_size(d.get(), std::clamp<Float>(font.pointSize(), 0.1, 4096) * PANGO_SCALE);
    // The bold weight requested here is what the embolden rule in kFontConfigRules matches on.
    pango_font_description_set_weight(d.get(), font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return d;
}

constexpr Float toPoints(int pangoUnits) { return static_cast<Float>(pangoUnits) / PANGO_SCALE; }

// Zero, negative, NaN, infinite and kFloatMax bounds all mean no limit.
bool limited(Float bound) { return bound > 0 && std::isfinite(bound) && bound < kFloatMax; }

// Clamping first keeps the result within 16 bits: 1 gives 65535, 0.5 gives 32768, and 1.5 is
// treated as 1.
guint16 colorComponent(Float v) { return static_cast<guint16>(std::lround(std::clamp<Float>(v, 0, 1) * 65535)); }

// Pango holds a colour and its alpha as separate attributes, so both are inserted over the same
// byte range; without the second one the opacity of c would be lost.
void insertColor(PangoAttrList* list, const Color& c, bool background, guint start, guint end) {
    PangoAttribute* colour = background
                                 ? pango_attr_background_new(colorComponent(c.r), colorComponent(c.g), colorComponent(c.b))
                                 : pango_attr_foreground_new(colorComponent(c.r), colorComponent(c.g), colorComponent(c.b));
    colour->start_index = start;
    colour->end_index = end;
    pango_attr_list_insert(list, colour);
    PangoAttribute* alpha =
        background ? pango_attr_background_alpha_new(colorComponent(c.a)) : pango_attr_foreground_alpha_new(colorComponent(c.a));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

// The list takes ownership of the attribute, so callers must not free or reuse it. start and end
// are UTF-8 byte offsets, with end excluded.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

// Pango needs well-formed UTF-8 without NULs. Every replacement is one
// UTF-16 unit, as the character it replaces, so UTF-16 ranges of the
// original text stay valid in the clean one.
std::string cleanText(const std::string& text) {
    std::string clean = platform::sanitizeUtf8(text);
    if (clean.find('\0') == std::string::npos) return clean;
    std::string out;
    out.reserve(clean.size() + 8);
    // In UTF-8 a zero byte occurs only as NUL itself, so a scan by bytes cannot split a character.
    // Each NUL grows from one byte to three, which is why byte offsets must be computed on the
    // clean text and not on the original.
    for (char c : clean) {
        if (c == '\0')
            out += "\xEF\xBF\xBD";
        else
            out += c;
    }
    return out;
}

// One laid out line, in Pango units. logical is placed in the coordinates of the whole layout,
// while own is relative to the line's own origin; build subtracts the two to find where drawing
// starts. The line pointer belongs to the layout and goes stale when the layout is changed.
struct LineInfo {
    PangoLayoutLine* line = nullptr;
    int startByte = 0;
    int lengthBytes = 0;
    PangoRectangle logical{};
    PangoRectangle own{};
    int baseline = 0;
};

std::vector<LineInfo> collectLines(PangoLayout* layout) {
    std::vector<LineInfo> lines;
    std::unique_ptr<PangoLayoutIter, IterFree> iter(pango_layout_get_iter(layout));
    // A Pango layout has at least one line, so the iterator can be read before it is first
    // advanced.
    do {
        LineInfo info;
        info.line = pango_layout_iter_get_line_readonly(iter.get());
        info.startByte = info.line->start_index;
        info.lengthBytes = info.line->length;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &info.logical);
        pango_layout_line_get_extents(info.line, nullptr, &info.own);
        info.baseline = pango_layout_iter_get_baseline(iter.get());
        lines.push_back(info);
    } while (pango_layout_iter_next_line(iter.get()));
    return lines;
}

// How many lines the limits let show: at least one.
std::size_t linesShown(const std::vector<LineInfo>& lines, const TextLayoutOptions& options) {
    std::size_t count = lines.size();
    // Zero or a negative numberOfLines sets no cap.
    if (options.numberOfLines > 0) count = std::min(count, static_cast<std::size_t>(options.numberOfLines));
    if (limited(options.maxSize.height)) {
        // A small slack so a height computed from a previous measurement
        // (and rounded) still holds its last line.
        const Float limit = options.maxSize.height + 0.01;
        std::size_t fit = 0;
        while (fit < count && toPoints(lines[fit].logical.y + lines[fit].logical.height) <= limit) ++fit;
        count = std::max<std::size_t>(1, std::min(count, fit));
    }
    // The raise to one above must not exceed an empty list of lines.
    return std::min(count, lines.size());
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

}  // namespace

// Sets up the configuration, the font map and the context in that order, each needing the one
// before. An early return leaves the context empty, which build and metrics check for. A missing
// font file is only logged and the setup goes on.
TextMeasurer::Impl::Impl() {
    detail::LeakCheckPause pause;
    config = FcConfigCreate();
    if (!config) {
        platform::logError("text: cannot create a font configuration");
        return;
    }
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfigRules), FcTrue);
    std::error_code ec;
    // The overload taking an error code reports a failed lookup as false instead of throwing.
    if (std::filesystem::is_regular_file(detail::kPinnedFontFile, ec) &&
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(detail::kPinnedFontFile))) {
        fontLoaded = true;
    } else {
        platform::logError(std::string("text: the pinned font is missing: ") + detail::kPinnedFontFile +
                           " (install fonts-wqy-microhei); text will not measure or draw correctly");
    }
    // Pango's font map initialises fontconfig's default configuration in a
    // thread of its own, which would load the system's fonts and rules; with
    // ours as the default there is nothing to load, and nothing else in the
    // process uses fontconfig.
    FcConfigSetCurrent(config);
    // The FreeType backend is asked for by name because the pango_fc calls below work only on a
    // font map based on fontconfig.
    fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!fontMap) {
        platform::logError("text: no FreeType font map");
        return;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.get()), config);
    // At 72 dots per inch one point is one device unit, so sizes in points need no conversion. The
    // context gets the same value below.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), 72);
    context.reset(pango_font_map_create_context(fontMap.get()));

    // Unhinted outlines and metrics with fractional glyph positions: sizes
    // scale exactly with the font size and do not depend on the device scale
    // the text is later drawn at.
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), fontOptions);
    // The context made its own copy of the options, so they can be released here.
    cairo_font_options_destroy(fontOptions);
    pango_cairo_context_set_resolution(context.get(), 72);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    // Together with the automatic direction that build turns off, this keeps every paragraph left
    // to right, even one that starts with right-to-left letters.
    pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
    // This language serves shaping and line breaking, since build adds no language attribute to
    // the text.
    pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
}

TextMeasurer::Impl::~Impl() { shutdown(); }

// Called at process exit and by the destructor, so it may run twice; each step copes with having
// been done already. The context goes before the font map it was created from, and its absence
// makes later build and metrics calls return at once.
void TextMeasurer::Impl::shutdown() {
    Lock lock(*this);
    context.reset();
    metricsCache.clear();
    if (fontMap) pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap.get()));
    fontMap.reset();
    // This gives up the reference taken at creation; the pointer is cleared so that a second run
    // does not release it again.
    if (config) FcConfigDestroy(config);
    config = nullptr;
}

// Returns the layout together with its measured lines. The pointers in placed belong to that
// layout, so they are usable only as long as the returned object keeps it. The caller must hold
// the lock, as the context is shared. An empty text or a missing context gives an empty result,
// which draw recognises by placed being empty.
detail::BuiltLayout TextMeasurer::Impl::build(const AttributedString& text, const Font& defaultFont,
                                              const TextLayoutOptions& options, bool forDrawing) {
    detail::BuiltLayout built;
    if (!context || text.empty()) return built;

    // All byte offsets from here on refer to clean, not to the original string.
    const std::string clean = cleanText(text.string());
    built.layout.reset(pango_layout_new(context.get()));
    PangoLayout* layout = built.layout.get();
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
    FontDescriptionPtr base = describe(defaultFont);
    // The layout copies the description, so base may be freed when this function returns.
    pango_layout_set_font_description(layout, base.get());

    std::unique_ptr<PangoAttrList, AttrListUnref> attributes(pango_attr_list_new());
    for (const AttributedString::Run& run : text.runs()) {
        // Runs are given in UTF-16 units and Pango wants bytes. For a two-byte accented letter
        // followed by a four-byte emoji, the run {1, 2} covers the bytes from 2 up to 6.
        const auto start = static_cast<guint>(platform::utf8OffsetOfUtf16Index(clean, run.range.location));
        const auto end = static_cast<guint>(platform::utf8OffsetOfUtf16Index(clean, run.range.end()));
        // A run that covers no bytes has nothing to style.
        if (start >= end) continue;
        const TextAttributes& a = run.attributes;
        // The attribute copies the description, so the temporary may end with this statement.
        if (a.font) insert(attributes.get(), pango_attr_font_desc_new(describe(*a.font).get()), start, end);
        if (a.underline && *a.underline != UnderlineStyle::None)
            insert(attributes.get(),
                   pango_attr_underline_new(*a.underline == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE
                                                                                    : PANGO_UNDERLINE_SINGLE),
                   start, end);
        if (a.strikethrough && *a.strikethrough) insert(attributes.get(), pango_attr_strikethrough_new(TRUE), start, end);
        // Colours are left out when only measuring. A run without a foreground colour is painted
        // with the source colour that draw sets.
        if (forDrawing && a.foregroundColor) insertColor(attributes.get(), *a.foregroundColor, false, start, end);
        if (forDrawing && a.backgroundColor && !a.backgroundColor->isClear())
            insertColor(attributes.get(), *a.backgroundColor, true, start, end);
    }
    pango_layout_set_attributes(layout, attributes.get());

    TextAlignment alignment = options.alignment;
    // Only the paragraph style at the first character counts, and it applies to the whole text.
    // Its alignment wins over the one in the options unless it is Natural.
    const std::optional<ParagraphStyle> paragraph = text.attributesAt(0).paragraphStyle;
    if (paragraph) {
        if (paragraph->alignment != TextAlignment::Natural) alignment = paragraph->alignment;
        // Spacing of 4 points becomes 4096 units. The cap of 1e5 points gives 102400000 units,
        // which still fits an int.
        if (paragraph->lineSpacing > 0 && std::isfinite(paragraph->lineSpacing))
            pango_layout_set_spacing(layout,
                                     static_cast<int>(std::lround(std::min<Float>(paragraph->lineSpacing, 1e5) * PANGO_SCALE)));
    }
    // Without a width limit Pango aligns the lines within the widest one. Natural comes out as
    // left because the base direction is fixed.
    switch (alignment) {
        case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Justified:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            pango_layout_set_justify(layout, TRUE);
            break;
        case TextAlignment::Left:
        case TextAlignment::Natural: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }

    const bool widthLimited = limited(options.maxSize.width);
    if (widthLimited) {
        // The cap is applied before the cast, since converting a value too large for int is
        // undefined. A width of 100 points becomes 102400 units.
        pango_layout_set_width(layout, static_cast<int>(std::min<Float>(options.maxSize.width * PANGO_SCALE, 1e9)));
        // Outside CharWrap, lines break between words, and inside a word only when it does not fit
        // on a line by itself.
        pango_layout_set_wrap(layout, options.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                       : PANGO_WRAP_WORD_CHAR);
    }

    // This first pass runs without a height limit, so it sees every line and can tell whether the
    // limits hide some.
    std::vector<LineInfo> lines = collectLines(layout);
    std::size_t shown = linesShown(lines, options);
    bool truncated = shown < lines.size();

    // Pango ellipsizes only when a width is set. In the other cases the surplus lines are simply
    // dropped, and the result still reports truncation.
    if (truncated && widthLimited && truncates(options.lineBreakMode)) {
        // Let Pango end the last shown line with the ellipsis: a height that
        // holds exactly the shown lines.
        const PangoRectangle& last = lines[shown - 1].logical;
        pango_layout_set_height(layout, last.y + last.height);
        pango_layout_set_ellipsize(layout, options.lineBreakMode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                                           : options.lineBreakMode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                                    : PANGO_ELLIPSIZE_END);
        // Changing the height and the ellipsis mode makes Pango lay out anew, so the old line
        // pointers are stale and must be collected again. The assignment also ends the use of
        // last, which refers into the old vector.
        lines = collectLines(layout);
        shown = std::min(shown, lines.size());
    }
    const bool ellipsized = pango_layout_is_ellipsized(layout);

    // UTF-16 positions of the line starts.
    auto utf16At = [&](int byte) {
        return platform::utf16Length(std::string_view(clean).substr(0, static_cast<std::size_t>(byte)));
    };
    built.result.truncated = truncated || ellipsized;
    Float width = 0;
    std::size_t lineStart = utf16At(lines.empty() ? 0 : lines[0].startByte);
    for (std::size_t i = 0; i < shown; ++i) {
        const LineInfo& info = lines[i];
        // A line's range runs to the start of the next line, so it includes the line break that
        // Pango leaves out of the line's length. For "ab\ncd" the ranges are {0, 3} and {3, 2}.
        // The last line has no successor and uses its own length.
        const std::size_t next = i + 1 < lines.size() ? utf16At(lines[i + 1].startByte)
                                                      : utf16At(info.startByte + info.lengthBytes);
        TextLine line;
        // The comparison keeps the unsigned subtraction from wrapping around.
        line.range = Range{lineStart, next >= lineStart ? next - lineStart : 0};
        line.frame = Rect{toPoints(info.logical.x), toPoints(info.logical.y), toPoints(info.logical.width),
                          toPoints(info.logical.height)};
        line.baseline = toPoints(info.baseline);
        // Only the last line shown carries the mark, also when lines were dropped without an
        // ellipsis.
        line.truncated = (i + 1 == shown) && built.result.truncated;
        width = std::max(width, line.frame.size.width);
        built.result.lines.push_back(line);
        // The difference is the x position of the line's origin, where painting has to start.
        // placed and result.lines grow together, and draw relies on equal indices.
        built.placed.push_back({info.line, toPoints(info.logical.x - info.own.x)});
        lineStart = next;
    }
    // The height is the bottom edge of the last line shown, so spacing between lines is included;
    // the width is that of the widest line shown.
    if (!built.result.lines.empty()) built.result.size = Size{width, built.result.lines.back().frame.maxY()};
    return built;
}

// Descenders are reported as negative numbers: an ascent of 15 and a descent of 4 give 15, -4 and
// a line height of 15 - (-4) = 19. The caller must hold the lock because of the shared cache.
TextMeasurer::FontMetrics TextMeasurer::Impl::metrics(const Font& font) {
    FontMetrics out;
    if (!context) return out;
    // Size and boldness are enough as a key because describe uses nothing else of the font.
    const auto key = std::make_pair(font.pointSize(), font.isBold());
    if (auto it = metricsCache.find(key); it != metricsCache.end()) return it->second;
    FontDescriptionPtr d = describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(context.get(), d.get(), nullptr);
    if (!m) return out;
    out.ascender = toPoints(pango_font_metrics_get_ascent(m));
    out.descender = -toPoints(pango_font_metrics_get_descent(m));
    out.lineHeight = out.ascender - out.descender;
    pango_font_metrics_unref(m);
    // A full cache keeps its entries and takes no more; further fonts are then measured on each
    // call.
    if (metricsCache.size() < 1024) metricsCache.emplace(key, out);
    return out;
}

// The size of the rect acts as the layout limit, so the text wraps and truncates as it does when
// measured with that size. The lock is taken first and released last, after the layout in built
// has been freed.
void TextMeasurer::Impl::draw(cairo_t* cr, const DrawTextOp& op) {
    Lock lock(*this);
    TextLayoutOptions options;
    options.maxSize = op.rect.size;
    options.lineBreakMode = op.lineBreakMode;
    options.numberOfLines = op.numberOfLines;
    options.alignment = op.alignment;
    const detail::BuiltLayout built = build(op.text, op.font, options, true);
    if (built.placed.empty()) return;
    cairo_save(cr);
    cairo_set_source_rgba(cr, op.color.r, op.color.g, op.color.b, op.color.a);
    for (std::size_t i = 0; i < built.placed.size(); ++i) {
        // Pango paints a line from its baseline, not from its top edge: in a rect at y 100, a
        // baseline of 15 puts the pen at 115.
        cairo_move_to(cr, op.rect.minX() + built.placed[i].x, op.rect.minY() + built.result.lines[i].baseline);
        pango_cairo_show_layout_line(cr, built.placed[i].line);
    }
    cairo_restore(cr);
}

TextMeasurer& TextMeasurer::shared() {
    // The measurer itself is never destroyed, so a thread that still measures
    // while the process ends finds it; at exit the engine is shut down (later
    // calls measure nothing), which hands Pango's caches back.
    static TextMeasurer* measurer = new TextMeasurer();
    // The struct exists for its destructor, which runs at process exit. It can name measurer
    // because that is a static, and reach impl_ because it is local to a member function.
    struct Teardown {
        ~Teardown() { measurer->impl_->shutdown(); }
    };
    static Teardown teardown;
    return *measurer;
}

TextMeasurer::TextMeasurer() : impl_(std::make_unique<Impl>()) {}
// Defined where Impl is a complete type, as unique_ptr needs that to delete it.
TextMeasurer::~TextMeasurer() = default;

// Hands out the engine without locking it. Impl::draw takes the lock by itself, but anyone calling
// build or Impl::metrics must take it first.
TextMeasurer::Impl& TextMeasurer::engine() { return *shared().impl_; }

Size TextMeasurer::sizeOfLine(std::string_view text, const Font& font) {
    return sizeOfLine(AttributedString(std::string(text)), font);
}

Size TextMeasurer::sizeOfLine(const AttributedString& text, const Font& defaultFont) {
    return layoutLines(text, defaultFont, TextLayoutOptions{}).size;
}

Rect TextMeasurer::boundingRect(std::string_view text, const Font& font, Size maxSize, LineBreakMode mode,
                                int numberOfLines) {
    return boundingRect(AttributedString(std::string(text)), maxSize, mode, numberOfLines, font);
}

// The size is that of the lines shown and can exceed maxSize in height: the first line is kept
// even if it is 20 points high and only 10 are allowed.
Rect TextMeasurer::boundingRect(const AttributedString& text, Size maxSize, LineBreakMode mode, int numberOfLines,
                                const Font& defaultFont) {
    TextLayoutOptions options;
    options.maxSize = maxSize;
    options.lineBreakMode = mode;
    options.numberOfLines = numberOfLines;
    return Rect{Point{}, layoutLines(text, defaultFont, options).size};
}

TextLayout TextMeasurer::layoutLines(std::string_view text, const Font& font, const TextLayoutOptions& options) {
    return layoutLines(AttributedString(std::string(text)), font, options);
}

TextLayout TextMeasurer::layoutLines(const AttributedString& text, const Font& defaultFont,
                                     const TextLayoutOptions& options) {
    Impl::Lock lock(*impl_);
    // Only the plain result leaves this function; the Pango layout is freed at the end of the
    // statement, while the lock is still held.
    return impl_->build(text, defaultFont, options, false).result;
}

TextMeasurer::FontMetrics TextMeasurer::metrics(const Font& font) {
    // Impl::metrics reads and fills the shared cache without locking, so the lock is taken here.
    Impl::Lock lock(*impl_);
    return impl_->metrics(font);
}

}  // namespace ui
