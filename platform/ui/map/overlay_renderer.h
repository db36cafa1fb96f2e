#pragma once

#include <memory>
#include <vector>

#include "platform/map/overlay.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"

namespace ui {

class MapProjector;

// How an overlay is drawn; a map view asks its delegate once for the
// renderer of each overlay it holds (none: the overlay is not drawn).
class OverlayRenderer {
public:
    explicit OverlayRenderer(std::shared_ptr<platform::map::Overlay> overlay) : overlay_(std::move(overlay)) {}
    virtual ~OverlayRenderer() = default;

    const std::shared_ptr<platform::map::Overlay>& overlay() const { return overlay_; }
    Float alpha() const { return alpha_; }
    void setAlpha(Float alpha) { alpha_ = alpha; }

    virtual void draw(Canvas& canvas, const MapProjector& projector) const = 0;

private:
    std::shared_ptr<platform::map::Overlay> overlay_;
    Float alpha_ = 1;
};

enum class OverlayLineJoin { Bevel = 0, Miter = 1, Round = 2 };
// Arrow: a round end with an arrowhead at the last point.
enum class OverlayLineCap { Butt = 0, Square = 1, Arrow = 2, Round = 3 };

// A stroked and filled outline.
class OverlayPathRenderer : public OverlayRenderer {
public:
    using OverlayRenderer::OverlayRenderer;

    Float lineWidth() const { return lineWidth_; }
    void setLineWidth(Float width) { lineWidth_ = width; }
    const Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& color) { strokeColor_ = color; }
    const Color& fillColor() const { return fillColor_; }
    void setFillColor(const Color& color) { fillColor_ = color; }
    OverlayLineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(OverlayLineJoin join) { lineJoin_ = join; }
    OverlayLineCap lineCap() const { return lineCap_; }
    void setLineCap(OverlayLineCap cap) { lineCap_ = cap; }
    // On, off, … lengths in points; empty for a solid line.
    const std::vector<Float>& lineDashPattern() const { return dashes_; }
    void setLineDashPattern(std::vector<Float> dashes) { dashes_ = std::move(dashes); }
    // The common dash (12 on, 8 off) or solid.
    void setLineDash(bool dashed) { dashes_ = dashed ? std::vector<Float>{12, 8} : std::vector<Float>{}; }

    void draw(Canvas& canvas, const MapProjector& projector) const override;

protected:
    // The colour the line is stroked with.
    virtual Color lineColor() const { return strokeColor_; }
    virtual Path shape(const MapProjector& projector) const = 0;
    virtual bool closed() const { return false; }

private:
    Float lineWidth_ = 1;
    Color strokeColor_ = Color::rgb(40, 120, 230);
    Color fillColor_;
    OverlayLineJoin lineJoin_ = OverlayLineJoin::Bevel;
    OverlayLineCap lineCap_ = OverlayLineCap::Butt;
    std::vector<Float> dashes_;
};

class PolylineRenderer : public OverlayPathRenderer {
public:
    explicit PolylineRenderer(std::shared_ptr<platform::map::Polyline> polyline);

    // A picture laid along the line in place of the stroke colour; the
    // line takes the picture's middle colour.
    const ImagePtr& strokeImage() const { return strokeImage_; }
    void setStrokeImage(ImagePtr image) { strokeImage_ = std::move(image); }

protected:
    Color lineColor() const override;
    Path shape(const MapProjector& projector) const override;

private:
    std::shared_ptr<platform::map::Polyline> polyline_;
    ImagePtr strokeImage_;
};

class PolygonRenderer : public OverlayPathRenderer {
public:
    explicit PolygonRenderer(std::shared_ptr<platform::map::Polygon> polygon);

protected:
    Path shape(const MapProjector& projector) const override;
    bool closed() const override { return true; }

private:
    std::shared_ptr<platform::map::Polygon> polygon_;
};

class CircleRenderer : public OverlayPathRenderer {
public:
    explicit CircleRenderer(std::shared_ptr<platform::map::Circle> circle);

protected:
    Path shape(const MapProjector& projector) const override;
    bool closed() const override { return true; }

private:
    std::shared_ptr<platform::map::Circle> circle_;
};

}  // namespace ui
