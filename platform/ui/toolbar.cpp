/*
 * Turns a list of bar button items into views and sets them in a row, sharing spare width among
 * the flexible spaces. Changing the items or the tint, or a change reported by an observed item,
 * leads to rebuild(), which makes the entries anew and lays them out. Entries stand in the same
 * order as the items, so one index serves both.
 */
#include "platform/ui/toolbar.h"

#include <algorithm>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/bar_drawing.h"
#include "platform/ui/observed_bar_items.h"

namespace ui {

Toolbar::Toolbar(const Rect& frame) : View(frame) {
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
}

// Items are shared and can outlive the bar, while their observer holds a raw pointer to it, so it
// has to be removed here.
Toolbar::~Toolbar() { stopObservingBarItems(items_, this); }

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    replaceObservedBarItems(items_, std::move(items), this, [this] { rebuild(); });
    rebuild();
}

void Toolbar::rebuild() {
    auto keep = self();
    for (auto& entry : entries_)
        if (entry.view && entry.view->superview().get() == this) entry.view->removeFromSuperview();
    entries_.clear();
    const std::optional<Color> tint = ownTintColor();
    for (auto& item : items_) {
        Entry entry{item, item->makeView(tint), Rect::zero()};
        if (entry.view) addSubview(entry.view);
        entries_.push_back(std::move(entry));
    }
    // Laid out at once so frameForItem() is right as soon as this returns.
    layoutSubviews();
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<Color> color) {
    View::setTintColor(color);
    // The tint is handed to makeView() when a view is made, so existing views have to be made
    // again.
    rebuild();
}

std::shared_ptr<View> Toolbar::viewForItem(std::size_t index) const {
    return index < entries_.size() ? entries_[index].view : nullptr;
}

Rect Toolbar::frameForItem(std::size_t index) const {
    return index < entries_.size() ? entries_[index].frame : Rect::zero();
}

ImagePtr Toolbar::backgroundImage(BarPosition position, BarMetrics metrics) const {
    auto it = backgroundImages_.find({position, metrics});
    if (it != backgroundImages_.end()) return it->second;
    // Falls back to the image for any position with the same metrics. The second call asks for
    // Any, so the recursion ends there.
    if (position != BarPosition::Any) return backgroundImage(BarPosition::Any, metrics);
    return nullptr;
}

void Toolbar::setBackgroundImage(ImagePtr image, BarPosition position, BarMetrics metrics) {
    // A null image removes the entry instead of storing null, so the lookup can fall back again.
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
}

Size Toolbar::sizeThatFits(Size size) const {
    const Float width = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return {width, kHeight};
}

// The first pass adds up the fixed widths and the second places the items. Both must apply the
// same spacing rule, or the flexible spaces would not fill the row exactly.
void Toolbar::layoutSubviews() {
    const Float h = bounds().height();
    // Widths of everything but the flexible spaces, and the gaps.
    Float used = 0;
    int flexible = 0;
    const Entry* previous = nullptr;
    for (auto& entry : entries_) {
        if (entry.item->isFlexibleSpace()) {
            ++flexible;
        } else if (entry.item->isFixedSpace()) {
            used += entry.item->width();
        } else {
            used += entry.view ? entry.view->frame().width() : 0;
            // A gap comes only between two neighbouring items that are not spaces, and only if the
            // earlier one has a view.
            if (previous && previous->view && !previous->item->isSpace()) used += kItemSpacing;
        }
        previous = &entry;
    }
    const Float room = bounds().width() - 2 * kMargin - used;
    // With 300 left and two flexible spaces, each gets 150. When the items are too wide the spaces
    // shrink to 0 and the row runs on past the right margin.
    const Float flexWidth = flexible > 0 ? std::max<Float>(0, room / flexible) : 0;

    Float x = kMargin;
    previous = nullptr;
    for (auto& entry : entries_) {
        if (entry.item->isFlexibleSpace()) {
            entry.frame = {x, 0, flexWidth, h};
        } else if (entry.item->isFixedSpace()) {
            entry.frame = {x, 0, entry.item->width(), h};
        } else {
            if (previous && previous->view && !previous->item->isSpace()) x += kItemSpacing;
            // The view's present size is kept and only its position changes, so repeated layouts
            // give the same result.
            const Size size = entry.view ? entry.view->frame().size : Size{};
            // Centred vertically: a view 30 high in a bar 44 high starts at y 7.
            entry.frame = {x, (h - size.height) / 2, size.width, size.height};
            if (entry.view) entry.view->setFrame(entry.frame);
        }
        x = entry.frame.maxX();
        previous = &entry;
    }
}

void Toolbar::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    drawBarBackground(canvas, b, backgroundImage(BarPosition::Bottom, BarMetrics::Default), barStyle_, barTintColor_,
                      translucent_);
    drawBarTopEdge(canvas, b, shadowImage_);
}

}  // namespace ui
