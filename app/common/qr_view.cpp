/*
 * Draws a scan overlay, moves a line down its clear window and offers a two-button menu for the
 * kind of code. A repeating timer calls show(), which animates the line to the stored position and
 * advances that position when the animation completes. A tap travels from the item to its menu,
 * through the menu's block and on to the overlay's delegate. The transparent area should be set
 * before the first layout, because the line takes its width and starting point from it then.
 */
#include "app/common/qr_view.h"

#include <cstdio>

#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

// ---- QRItem ----

QRItem::QRItem(const ui::Rect& frame) : ui::Button(ui::ButtonType::System, frame) {}

std::shared_ptr<QRItem> QRItem::initWithFrame(const ui::Rect& frame, const std::string& titile) {
    auto item = std::make_shared<QRItem>(frame);
    item->setTitle(titile, ui::ControlState::Normal);
    return item;
}

// ---- QRMenu ----

QRMenu::QRMenu(const ui::Rect& frame) : ui::View(frame) { setupQRItem(); }

void QRMenu::setupQRItem() {
    const ui::Float half = bounds().size.width / 2, height = bounds().size.height;
    qrItem_ = QRItem::initWithFrame(ui::Rect(0, 0, half, height), "二维码扫描");
    qrItem_->setType(0);
    barItem_ = QRItem::initWithFrame(ui::Rect(half, 0, half, height), "条形码扫描");
    barItem_->setType(1);
    for (const auto& item : {qrItem_, barItem_}) {
        // Reaches the menu through the item's superview, so an item taken
        // out of the menu reports nothing.
        item->addAction(
            [](ui::Control& sender) {
                auto menu = std::dynamic_pointer_cast<QRMenu>(sender.superview());
                auto* it = dynamic_cast<QRItem*>(&sender);
                if (menu && it) menu->qrScan(*it);
            },
            ui::ControlEvents::TouchUpInside);
        addSubview(item);
    }
}

void QRMenu::qrScan(QRItem& item) {
    if (didSelectedBlock_) didSelectedBlock_(item);
}

// ---- QRView ----

QRView::QRView(const ui::Rect& frame) : ui::View(frame) {}

QRView::~QRView() {
    // The run loop can hold the timer too, so dropping this pointer alone need not stop it.
    if (timer_) timer_->invalidate();
}

void QRView::setTransparentArea(ui::Size size) {
    transparentArea_ = size;
    // The clear window and its frame are painted in draw(), so a new size appears only after a
    // redraw. A line that is already built keeps its width.
    setNeedsDisplay();
}

ui::Rect QRView::windowRect() const {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float w = transparentArea_.width, h = transparentArea_.height;
    // On a 375 by 667 screen a 200 by 200 area starts at x = 87.5, y = 233.5. The scan line is
    // placed from the overlay's own bounds instead, so the two line up when the overlay has the
    // screen's size.
    return ui::Rect(screen.size.width / 2 - w / 2, screen.size.height / 2 - h / 2, w, h);
}

void QRView::initQrMenu() {
    // A second call replaces the menu instead of stacking another one on top.
    if (qrMenu_) qrMenu_->removeFromSuperview();
    qrMenu_ = std::make_shared<QRMenu>(ui::Rect(0, bounds().size.height - kMenuHeight, bounds().size.width, kMenuHeight));
    qrMenu_->setBackgroundColor(ui::Color::gray());
    // The overlay owns the menu and the menu owns the block, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<ui::View> weak = self();
    qrMenu_->setDidSelectedBlock([weak](QRItem& item) {
        char text[64];
        std::snprintf(text, sizeof text, "点击的是%u", item.type());
        platform::logDebug(text);
        auto overlay = std::dynamic_pointer_cast<QRView>(weak.lock());
        if (!overlay) return;
        if (auto d = overlay->delegate()) d->scanTypeConfig(item);
    });
    addSubview(qrMenu_);
}

void QRView::layoutSubviews() {
    // Layout can run many times; this test keeps it to one line and one timer.
    if (!qrLine_) initQRLine();
}

void QRView::initQRLine() {
    const ui::Rect b = bounds();
    const ui::Float w = transparentArea_.width, h = transparentArea_.height;
    qrLine_ = std::make_shared<ui::ImageView>(ui::Rect(b.size.width / 2 - w / 2, b.size.height / 2 - h / 2, w, kLineHeight));
    qrLine_->setImage(ui::Image::named(kLineImage));
    qrLine_->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(qrLine_);
    // The position is kept apart from the frame: show() reads and advances this value, and the
    // line follows it.
    qrLineY_ = qrLine_->frame().origin.y;

    std::weak_ptr<ui::View> weak = self();
    timer_ = platform::Timer::scheduled(kLineInterval, true, [weak](platform::Timer& timer) {
        auto overlay = std::dynamic_pointer_cast<QRView>(weak.lock());
        if (!overlay) {
            timer.invalidate();
            return;
        }
        overlay->show();
    });
    // Takes the first step at once. The line and its position must be set by now, since show()
    // does nothing without a line.
    timer_->fire();
}

void QRView::show() {
    if (!qrLine_) return;
    auto line = qrLine_;
    // Copied so that this step keeps its own target when the completion below changes the member.
    const double y = qrLineY_;
    ui::View::animate(kLineInterval, [line, y] {
        ui::Rect f = line->frame();
        f.origin.y = y;
        line->setFrame(f);
    }, [weak = std::weak_ptr<ui::View>(self())](bool) {
        auto overlay = std::dynamic_pointer_cast<QRView>(weak.lock());
        if (!overlay) return;
        const ui::Float height = overlay->frame().size.height, h = overlay->transparentArea_.height;
        // Goes back to the top once past four points above the window's bottom, then still takes
        // its step. With height 667 and a window 200 high the value runs 233.5, 234.5 and so on to
        // 430.5, the first above 429.5, and then continues from 234.5.
        if (overlay->qrLineY_ > height / 2 + h / 2 - 4) overlay->qrLineY_ = height / 2 - h / 2;
        overlay->qrLineY_ += 1;
    });
}

void QRView::draw(ui::Canvas& canvas, const ui::Rect& /*rect*/) {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Rect r = windowRect();

    // The dimmed screen with the window left clear (the camera picture shows
    // through it).
    ui::Path dim = ui::Path::rect(screen);
    dim.addRect(r);
    canvas.save();
    canvas.setFillColor(kDimColor);
    // A point in the window lies inside both rectangles, an even count, and stays unfilled; the
    // rest of the screen lies inside one and is dimmed.
    canvas.fillPath(dim, ui::FillRule::EvenOdd);
    canvas.restore();

    // The window's frame: once with the current stroke, then thin white.
    canvas.strokeRect(r);
    canvas.setStrokeColor(ui::Color::white());
    canvas.setLineWidth(0.8);
    canvas.strokeRect(r);

    // The corners.
    const ui::Float x = r.origin.x, y = r.origin.y, right = r.maxX(), bottom = r.maxY();
    ui::Path corners;
    auto addLine = [&corners](ui::Point a, ui::Point b) {
        corners.moveTo(a);
        corners.lineTo(b);
    };
    canvas.setLineWidth(2);
    canvas.setStrokeColor(kCornerColor);
    addLine({x + 0.7, y}, {x + 0.7, y + 15});
    addLine({x, y + 0.7}, {x + 15, y + 0.7});
    addLine({x + 0.7, bottom - 15}, {x + 0.7, bottom});
    addLine({x, bottom - 0.7}, {x + 15.7, bottom - 0.7});
    addLine({right - 15, y + 0.7}, {right, y + 0.7});
    addLine({right - 0.7, y}, {right - 0.7, y + 15.7});
    addLine({right - 0.7, bottom - 15}, {right - 0.7, bottom});
    addLine({right - 15, bottom - 0.7}, {right, bottom - 0.7});
    canvas.strokePath(corners);
}
