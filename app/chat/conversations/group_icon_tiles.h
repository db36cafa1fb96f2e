#pragma once

#include <memory>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {
class LayerAnimation;
}

// The four tiles of the tab-bar list's group icon: 140 × 140 views, each
// clipping its picture to a circle segment (an arc of the circle around
// (70, 70) of radius 70, then a tangent arc through two points) and drawing
// it at (0, 0) in its own size. Only getGroupIcon uses them.
class IconImageTile : public ui::View {
public:
    struct Shape {
        float startAngle;
        float endAngle;
        ui::Point p1;
        ui::Point p2;
    };
    IconImageTile(const ui::Rect& frame, Shape shape);

    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);
    const Shape& shape() const { return shape_; }
    // The clipping outline.
    ui::Path clipPath() const;

    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    Shape shape_;
    ui::ImagePtr image_;
};

class IconImageView : public IconImageTile {
public:
    explicit IconImageView(const ui::Rect& frame = ui::Rect(0, 0, 140, 140));
};
class IconImageView1 : public IconImageTile {
public:
    explicit IconImageView1(const ui::Rect& frame = ui::Rect(0, 0, 140, 140));
};
class IconImageView2 : public IconImageTile {
public:
    explicit IconImageView2(const ui::Rect& frame = ui::Rect(0, 0, 140, 140));
};
class IconImageView3 : public IconImageTile {
public:
    explicit IconImageView3(const ui::Rect& frame = ui::Rect(0, 0, 140, 140));
};

// A tangent arc as the platform's "add arc to point": from the current
// point `from` toward `p1`, turning toward `p2` with `radius`.
void addArcToPoint(ui::Path& path, ui::Point from, ui::Point p1, ui::Point p2, ui::Float radius);
