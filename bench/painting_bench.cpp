// Painting the entry page's canvas (no PNG) onto a fresh full-screen
// painter, against cairo and Pango drawing the same operations directly:
// its images held as cairo surfaces made once beforehand (as a cairo
// program keeps its pictures), each text set by one Pango layout. The
// anchor draws a resizable image as one scaled picture rather than in nine
// parts, which makes it, if anything, a little cheaper.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "app/shell/kq_main_guide_view_controller.h"
#include "bench/side_by_side.h"
#include "platform/bundle/settings.h"
#include "platform/store/sandbox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"

namespace {

// Copies a bitmap of R, G, B, A bytes with straight alpha into a new cairo surface, which the
// caller must destroy. ARGB32 wants native 32-bit words with alpha in the top byte and colours
// already multiplied by it.
cairo_surface_t* surfaceOf(const platform::Bitmap& bitmap) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    // Cairo requires a flush before its pixels are touched directly and mark_dirty after; without
    // the latter it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        // Rows are stepped by cairo's stride, which need not be equal to four times the width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = bitmap.pixel(x, y);
            const std::uint32_t a = p[3];
            // Rounds to nearest: c = 255 with a = 128 gives (32640 + 127) / 255 = 128. The result
            // never exceeds a, so it can't spill into the neighbouring channel.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Makes the path current in cr, dropping any earlier one, and leaves it to the caller to fill,
// stroke or clip. Points pass through the matrix in force now, so transforms must be set first.
void pathOf(cairo_t* cr, const ui::Path& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case ui::Path::ElementType::MoveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case ui::Path::ElementType::LineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case ui::Path::ElementType::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case ui::Path::ElementType::Close: cairo_close_path(cr); break;
        }
    }
}

// Replays a recorded canvas through cairo. Image surfaces are built in the constructor, outside
// the timing, so paint() must be given the same canvas, or one using no other images. A balanced
// canvas leaves alphas_ empty again, which lets one object serve every round.
class CairoReplay {
public:
    explicit CairoReplay(const ui::Canvas& canvas) {
        for (const auto& op : canvas.ops())
            if (auto* image = std::get_if<ui::DrawImageOp>(&op); image && image->image)
                if (!surfaces_.count(image->image.get()))
                    surfaces_[image->image.get()] = surfaceOf(*image->image->sharedBitmap());
    }
    ~CairoReplay() {
        for (auto& [image, surface] : surfaces_) cairo_surface_destroy(surface);
    }

    void paint(cairo_t* cr, const ui::Canvas& canvas) {
        // The op's type selects the draw() overload at compile time, so a new kind of op with no
        // matching overload stops the build.
        for (const auto& op : canvas.ops()) std::visit([&](const auto& o) { draw(cr, o); }, op);
    }

private:
    static void source(cairo_t* cr, const ui::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
    void draw(cairo_t* cr, const ui::SaveOp&) { cairo_save(cr); }
    void draw(cairo_t* cr, const ui::RestoreOp&) { cairo_restore(cr); }
    void draw(cairo_t* cr, const ui::ConcatOp& op) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, op.transform.a, op.transform.b, op.transform.c, op.transform.d, op.transform.tx,
                          op.transform.ty);
        // The new matrix is applied to points before the one already in force, so nested
        // transforms add up until the matching restore.
        cairo_transform(cr, &m);
    }
    void draw(cairo_t* cr, const ui::ClipRectOp& op) {
        cairo_new_path(cr);
        cairo_rectangle(cr, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        // Cairo intersects this with the clip in force, so a clip can only shrink until a restore
        // brings the wider one back.
        cairo_clip(cr);
    }
    void draw(cairo_t* cr, const ui::ClipPathOp& op) {
        pathOf(cr, op.path);
        // cairo_clip reads the fill rule, and the rule stays set in the context, so it is given
        // anew before each path clip or fill.
        cairo_set_fill_rule(cr, op.rule == ui::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    void draw(cairo_t* cr, const ui::BeginLayerOp& op) {
        // EndLayerOp's overload reads the alpha from this stack, innermost layer last. Drawing
        // goes to a separate group at full strength and is blended once at the end, so overlapping
        // shapes in a layer at 0.5 don't show through each other.
        alphas_.push_back(op.alpha);
        cairo_push_group(cr);
    }
    void draw(cairo_t* cr, const ui::EndLayerOp&) {
        // An end without a beginning is ignored, as popping a group that was never pushed would
        // put the context into an error state.
        if (alphas_.empty()) return;
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alphas_.back());
        alphas_.pop_back();
    }
    void draw(cairo_t* cr, const ui::FillRectOp& op) {
        source(cr, op.color);
        cairo_new_path(cr);
        cairo_rectangle(cr, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        cairo_fill(cr);
    }
    void draw(cairo_t* cr, const ui::FillPathOp& op) {
        source(cr, op.color);
        pathOf(cr, op.path);
        cairo_set_fill_rule(cr, op.rule == ui::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
    void draw(cairo_t* cr, const ui::StrokePathOp& op) {
        source(cr, op.color);
        pathOf(cr, op.path);
        // Only the width comes from the op; cap, join and dash keep cairo's defaults: butt, mitre
        // and solid.
        cairo_set_line_width(cr, op.lineWidth);
        cairo_stroke(cr);
    }
    void draw(cairo_t* cr, const ui::DrawImageOp& op) {
        if (!op.image) return;
        cairo_surface_t* surface = surfaces_[op.image.get()];
        const double w = op.image->pixelWidth(), h = op.image->pixelHeight();
        // Save and restore keep the clip, scale and source of this image from reaching later ops.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        cairo_clip(cr);
        cairo_translate(cr, op.rect.origin.x, op.rect.origin.y);
        // Follows the translation, since scaling first would scale the origin too. A
        // 200-pixel-wide image in a rect 100 wide gets a factor of 0.5. The source is set after
        // both because cairo fixes its placement by the matrix in force at that moment.
        cairo_scale(cr, op.rect.size.width / w, op.rect.size.height / h);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint_with_alpha(cr, op.alpha);
        cairo_restore(cr);
    }
    void draw(cairo_t* cr, const ui::DrawTextOp& op) {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "WenQuanYi Micro Hei");
        // Pango counts in 1/1024 units, so size 14 becomes 14336. An absolute size isn't converted
        // by the font resolution.
        pango_font_description_set_absolute_size(font, op.font.pointSize() * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, static_cast<int>(op.rect.size.width * PANGO_SCALE));
        // Breaks between words, and inside a word only when it doesn't fit on a line by itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, op.text.string().data(), static_cast<int>(op.text.string().size()));
        source(cr, op.color);
        // The layout's top left corner, not its baseline, is placed at the current point.
        cairo_move_to(cr, op.rect.origin.x, op.rect.origin.y);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
    }

    // Keyed by address, so the canvas holding the images has to outlive the replay. The surfaces
    // are owned here and released in the destructor.
    std::map<const ui::Image*, cairo_surface_t*> surfaces_;
    std::vector<double> alphas_;
};

}  // namespace

int main() {
    benchtool::note();
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/vimbo-paint-bench-XXXXXX";
    std::string home = ::mkdtemp(pattern) ? pattern : "/tmp";
    const char* argv[] = {"bench", "--home", home.c_str()};
    // Points the sandbox at the temporary home before the settings are reloaded and the page is
    // built.
    platform::Sandbox::setUp(3, argv);
    platform::Settings::shared().reload();

    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->setRootViewController(std::make_shared<KQ_MainGuideViewController>());
    window->makeKeyAndVisible();
    // Lays the page out at once, as renderScreen() below records the views in the state it finds
    // them.
    window->layoutIfNeeded();
    // Recorded once, so that both sides paint the same ops and the recording isn't timed.
    const ui::Canvas canvas = ui::ViewRenderer::renderScreen();
    const ui::Size size = ui::Screen::main().bounds().size;
    const double scale = ui::Screen::main().scale();
    (void)ui::TextMeasurer::engine();  // our text engine set up before either side runs

    CairoReplay replay(canvas);
    // Rounded up so that a fractional size still gets its last partial pixel: 100.3 × 2 gives 201.
    const int width = static_cast<int>(std::ceil(size.width * scale));
    const int height = static_cast<int>(std::ceil(size.height * scale));
    benchtool::compare({.what = "paint the entry page's canvas",
                        .rounds = 21,
                        .prepare = {},
                        .ours =
                            [&] {
                                // Both sides make and release their target within each round, so
                                // allocation counts equally.
                                ui::Painter painter(size);
                                painter.paint(canvas);
                            },
                        .anchor =
                            [&] {
                                cairo_surface_t* target =
                                    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
                                // Lets the ops keep their coordinates in points while the surface
                                // is sized in pixels.
                                cairo_surface_set_device_scale(target, scale, scale);
                                cairo_t* cr = cairo_create(target);
                                replay.paint(cr, canvas);
                                cairo_destroy(cr);
                                cairo_surface_destroy(target);
                            },
                        .anchorName = "cairo",
                        .goal = 1.5});
    std::filesystem::remove_all(home);
    return 0;
}
