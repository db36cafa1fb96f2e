#include "app/chat/conversations/group_icon_tiles.h"

#include <cmath>
#include <numbers>

#include "platform/ui/canvas.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr ui::Point kCentre{70, 70};
constexpr ui::Float kRadius = 70;

}  // namespace

void addArcToPoint(ui::Path& path, ui::Point from, ui::Point p1, ui::Point p2, ui::Float radius) {
    const ui::Float ax = from.x - p1.x, ay = from.y - p1.y;
    const ui::Float bx = p2.x - p1.x, by = p2.y - p1.y;
    const ui::Float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const ui::Float cross = ax * by - ay * bx;
    if (la == 0 || lb == 0 || std::abs(cross) < 1e-9 || radius <= 0) {
        path.lineTo(p1);
        return;
    }
    const ui::Float ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    const ui::Float cosTheta = std::clamp<ui::Float>(ux * vx + uy * vy, -1, 1);
    const ui::Float theta = std::acos(cosTheta);
    const ui::Float along = radius / std::tan(theta / 2);
    const ui::Point t1{p1.x + ux * along, p1.y + uy * along};
    const ui::Point t2{p1.x + vx * along, p1.y + vy * along};
    const ui::Float bisX = ux + vx, bisY = uy + vy, bisL = std::hypot(bisX, bisY);
    const ui::Float toCentre = radius / std::sin(theta / 2);
    const ui::Point centre{p1.x + bisX / bisL * toCentre, p1.y + bisY / bisL * toCentre};
    path.lineTo(t1);
    const ui::Float start = std::atan2(t1.y - centre.y, t1.x - centre.x);
    const ui::Float end = std::atan2(t2.y - centre.y, t2.x - centre.x);
    // Turning right on the y-down screen is the growing angle.
    path.arc(centre, radius, start, end, cross < 0);
}

IconImageTile::IconImageTile(const ui::Rect& frame, Shape shape) : ui::View(frame), shape_(shape) {
    setBackgroundColor(ui::Color::clear());
}

void IconImageTile::setImage(ui::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

ui::Path IconImageTile::clipPath() const {
    ui::Path path;
    path.arc(kCentre, kRadius, shape_.startAngle, shape_.endAngle, true);
    const ui::Point arcEnd{kCentre.x + kRadius * std::cos(shape_.endAngle), kCentre.y + kRadius * std::sin(shape_.endAngle)};
    addArcToPoint(path, arcEnd, shape_.p1, shape_.p2, kRadius);
    path.close();
    return path;
}

void IconImageTile::draw(ui::Canvas& canvas, const ui::Rect& /*rect*/) {
    canvas.save();
    canvas.setFillColor(ui::Color::blue());  // set, never used to fill
    canvas.clipToPath(clipPath());
    if (image_) canvas.drawImage(image_, ui::Rect(0, 0, image_->size().width, image_->size().height));
    canvas.restore();
}

IconImageView::IconImageView(const ui::Rect& frame)
    : IconImageTile(frame, {-2 * kPi / 3, -kPi / 3, {70, 29.585481}, {35, 9.378221}}) {}
IconImageView1::IconImageView1(const ui::Rect& frame)
    : IconImageTile(frame, {5 * kPi / 6, -5 * kPi / 6, {29.585481, 70}, {9.378221, 105}}) {}
IconImageView2::IconImageView2(const ui::Rect& frame)
    : IconImageTile(frame, {kPi / 3, 2 * kPi / 3, {70, 110.414519}, {105, 130.621779}}) {}
IconImageView3::IconImageView3(const ui::Rect& frame)
    : IconImageTile(frame, {-kPi / 6, kPi / 6, {110.414519, 70}, {130.621779, 35}}) {}
