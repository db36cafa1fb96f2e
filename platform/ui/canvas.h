#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/text_types.h"

namespace ui {

// A figure of straight lines and cubic curves in points. Arcs, ellipses and
// rounded corners are turned into curves when added, so a path holds only
// the four element kinds below.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type = ElementType::MoveTo;
        // MoveTo/LineTo: points[0]; CurveTo: two control points, then the end.
        Point points[3];
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& rect);
    static Path roundedRect(const Rect& rect, Float cornerRadius);
    static Path ellipse(const Rect& rect);

    void moveTo(Point p);
    // A line from the current point; a move when there is none. Elements
    // with non-finite coordinates are left out.
    void lineTo(Point p);
    // Without a current point the curve starts at control1.
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // Angles in radians from the x axis; clockwise (on the y-down screen)
    // means the angle grows from start to end. Starts with a line from the
    // current point, or a move when the path has none.
    void arc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise);
    void addRect(const Rect& rect);
    // The radius is limited to half the shorter side.
    void addRoundedRect(const Rect& rect, Float cornerRadius);
    void addEllipse(const Rect& rect);
    void close();

    // Every point mapped through the transform.
    Path transformed(const AffineTransform& transform) const;

    const std::vector<Element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    // The box of every point, control points included; zero() when empty.
    Rect bounds() const;

    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
};

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// The operations a Canvas records, each complete in itself (colours and line
// widths resolved at the time of the call).
struct SaveOp {
    bool operator==(const SaveOp&) const = default;
};
struct RestoreOp {
    bool operator==(const RestoreOp&) const = default;
};
// Prepends to the current transform (translate/scale/rotate/concat all
// record this).
struct ConcatOp {
    AffineTransform transform;
    bool operator==(const ConcatOp&) const = default;
};
struct ClipRectOp {
    Rect rect;
    bool operator==(const ClipRectOp&) const = default;
};
struct ClipPathOp {
    Path path;
    FillRule rule = FillRule::NonZero;
    bool operator==(const ClipPathOp&) const = default;
};
// Everything drawn until the matching end is composited at `alpha` as one.
struct BeginLayerOp {
    Float alpha = 1;
    bool operator==(const BeginLayerOp&) const = default;
};
struct EndLayerOp {
    bool operator==(const EndLayerOp&) const = default;
};
struct FillRectOp {
    Rect rect;
    Color color;
    bool operator==(const FillRectOp&) const = default;
};
struct FillPathOp {
    Path path;
    Color color;
    FillRule rule = FillRule::NonZero;
    bool operator==(const FillPathOp&) const = default;
};
struct StrokePathOp {
    Path path;
    Color color;
    Float lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<Float> dashes;  // on, off, … in points; empty for solid
    bool operator==(const StrokePathOp&) const = default;
};
// The image fills `rect` (scaled; resizable images drawn in nine parts).
// A non-clear tint replaces the image's colours, keeping its alpha.
struct DrawImageOp {
    ImagePtr image;
    Rect rect;
    Float alpha = 1;
    Color tint;
    bool operator==(const DrawImageOp&) const = default;
};
// Text laid out by TextMeasurer::layoutLines with maxSize = rect.size and
// drawn from rect's top-left corner; runs without a font or colour use
// `font` and `color`.
struct DrawTextOp {
    AttributedString text;
    Rect rect;
    Font font;
    Color color;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0;
    bool operator==(const DrawTextOp&) const = default;
};

using DrawOp = std::variant<SaveOp, RestoreOp, ConcatOp, ClipRectOp, ClipPathOp, BeginLayerOp, EndLayerOp,
                            FillRectOp, FillPathOp, StrokePathOp, DrawImageOp, DrawTextOp>;

// A recording canvas: views draw into it in their own coordinates (points)
// and the painter replays the ops later. The canvas keeps the drawing state
// (fill and stroke colour, line width, the current transform) with
// save/restore; unbalanced restores are ignored, and so are draws that
// cannot show (clear colour, empty rect, empty path, no image).
class Canvas {
public:
    Canvas();

    void save();
    void restore();
    int saveDepth() const { return static_cast<int>(states_.size()) - 1; }

    void translate(Float dx, Float dy);
    void scale(Float sx, Float sy);
    void rotate(Float angle);
    void concat(const AffineTransform& transform);
    // From this canvas's user space to its origin's (the painter's) space.
    const AffineTransform& currentTransform() const { return states_.back().transform; }

    void clipToRect(const Rect& rect);
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);

    void beginTransparencyLayer(Float alpha);
    void endTransparencyLayer();

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(Float width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(std::vector<Float> dashes);
    const Color& fillColor() const { return states_.back().fill; }
    const Color& strokeColor() const { return states_.back().stroke; }
    Float lineWidth() const { return states_.back().lineWidth; }

    void fillRect(const Rect& rect);
    void fillRect(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect);
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    // A border of `width` inside the rectangle (as a layer's border), with
    // rounded corners when radius > 0.
    void strokeBorder(const Rect& rect, Float width, const Color& color, Float cornerRadius = 0);

    void drawImage(const ImagePtr& image, const Rect& rect, Float alpha = 1);
    void drawImage(const ImagePtr& image, const Rect& rect, Float alpha, const Color& tint);

    void drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::Natural, LineBreakMode mode = LineBreakMode::WordWrap,
                  int numberOfLines = 0);
    void drawText(const AttributedString& text, const Rect& rect, const Font& defaultFont, const Color& defaultColor,
                  TextAlignment alignment = TextAlignment::Natural, LineBreakMode mode = LineBreakMode::WordWrap,
                  int numberOfLines = 0);

    const std::vector<DrawOp>& ops() const { return ops_; }
    // Ops of one kind, in order, for tests.
    template <class Op>
    std::vector<Op> opsOf() const {
        std::vector<Op> out;
        for (const DrawOp& op : ops_)
            if (const Op* p = std::get_if<Op>(&op)) out.push_back(*p);
        return out;
    }
    // Appends another canvas's ops (balanced in a save/restore).
    void append(const Canvas& other);
    void clear();

private:
    struct State {
        AffineTransform transform;
        Color fill = Color::black();
        Color stroke = Color::black();
        Float lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        std::vector<Float> dashes;
        bool layer = false;  // opened by beginTransparencyLayer
    };
    std::vector<State> states_;
    std::vector<DrawOp> ops_;
    int openLayers_ = 0;
};

}  // namespace ui
