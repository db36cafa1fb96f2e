/*
 * Shows wheels of rows as columns of views placed around each component's selected row. rows_ and
 * selected_ hold counts and selections side by side by component; queries and layout load them on
 * demand through ensureLoaded, and changes end in rebuildRows, which reuses row views and places
 * them. busy_ is set while counts or rows are being asked for, so a callback that calls back into
 * the picker can't start another load or rebuild. Touches and the spin methods meet in spinToRow,
 * which tells the delegate, while selectRow stays silent.
 */
#include "platform/ui/picker_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {

// Vertical travel below this is a tap; exactly 10 is already a drag.
constexpr Float kTapSlop = 10;

// The label the picker makes for titled rows.
class PickerRowLabel : public Label {
public:
    PickerRowLabel() {
        setFont(Font::systemFont(20));
        setTextAlignment(TextAlignment::Center);
        setBackgroundColor(Color::clear());
    }
};

}  // namespace

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // The counts are asked for again at the next layout or query; until then the old row views
    // stay up.
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    // Before the first load there are no rows to rebuild, and that load will use the new delegate
    // anyway.
    if (loaded_) rebuildRows();
}

void PickerView::ensureLoaded() {
    if (!loaded_ && !busy_) reloadAllComponents();
}

void PickerView::loadComponent(int c) {
    auto ds = dataSource();
    const auto cu = static_cast<std::size_t>(c);
    // Held around the data source call so that a reload requested from inside it is ignored.
    busy_ = true;
    rows_[cu] = ds ? std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, c)) : 0;
    busy_ = false;
    int& sel = selected_[cu];
    // Keeps the selection valid for the new count: row 7 becomes 4 when 5 rows are left, -1 when
    // none are, and row 0 once rows come back.
    if (rows_[cu] == 0)
        sel = -1;
    else
        sel = std::clamp(sel < 0 ? 0 : sel, 0, rows_[cu] - 1);
}

void PickerView::reloadAllComponents() {
    if (busy_) return;
    auto ds = dataSource();
    busy_ = true;
    const int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    busy_ = false;
    // Resizing keeps the selections of components that remain; new ones start at -1, which
    // loadComponent turns into row 0 if they have rows. Both vectors need their final size before
    // loadComponent indexes them.
    rows_.resize(static_cast<std::size_t>(n), 0);
    selected_.resize(static_cast<std::size_t>(n), -1);
    loaded_ = true;
    for (int c = 0; c < n; ++c) loadComponent(c);
    rebuildRows();
}

void PickerView::reloadComponent(int component) {
    if (busy_) return;
    // Before the first load the vectors are not sized yet, so a single component can't be loaded
    // alone.
    if (!loaded_) {
        reloadAllComponents();
        return;
    }
    if (component < 0 || component >= static_cast<int>(rows_.size())) return;
    loadComponent(component);
    rebuildRows();
}

int PickerView::numberOfComponents() {
    ensureLoaded();
    return static_cast<int>(rows_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<std::size_t>(component)];
}

Float PickerView::rowHeightFor(int component) {
    auto d = delegate();
    const Float h = d ? d->pickerViewRowHeightForComponent(*this, component) : kPickerViewAutomaticDimension;
    // Turns away the automatic -1 as well as zero, NaN and infinity, so callers can divide by the
    // result.
    return std::isfinite(h) && h > 0 ? h : kDefaultRowHeight;
}

std::vector<Rect> PickerView::componentFrames() {
    const std::size_t n = rows_.size();
    std::vector<Rect> frames(n);
    if (n == 0) return frames;
    const Rect b = bounds();
    auto d = delegate();
    // A negative width marks a component that takes a share of what is left.
    std::vector<Float> widths(n, -1);
    Float given = 0;
    std::size_t automatic = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const Float w = d ? d->pickerViewWidthForComponent(*this, static_cast<int>(c)) : kPickerViewAutomaticDimension;
        if (std::isfinite(w) && w >= 0) {
            widths[c] = w;
            given += w;
        } else {
            ++automatic;
        }
    }
    // In a width of 320 with one component at 100 and two automatic ones, each of the two gets
    // (320 - 100) / 2 = 110. The share is 0 when the given widths already fill the picker.
    const Float share = automatic ? std::max<Float>(0, b.width() - given) / static_cast<Float>(automatic) : 0;
    Float total = 0;
    for (Float& w : widths) {
        if (w < 0) w = share;
        total += w;
    }
    // Components are centred as a group.
    Float x = std::max<Float>(0, (b.width() - total) / 2);
    // Two widths of 100 in 320 start at x = 60. A group wider than the picker starts at 0, so the
    // excess runs off the right edge and is clipped.
    for (std::size_t c = 0; c < n; ++c) {
        frames[c] = Rect(x, 0, widths[c], b.height());
        x += widths[c];
    }
    return frames;
}

Size PickerView::rowSizeForComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size())) return Size::zero();
    return Size{componentFrames()[static_cast<std::size_t>(component)].width(), rowHeightFor(component)};
}

std::shared_ptr<View> PickerView::makeRowView(int row, int component, std::shared_ptr<View> reusing) {
    auto d = delegate();
    if (!d) return nullptr;
    if (auto view = d->pickerViewViewForRow(*this, row, component, reusing)) return view;
    // The cast succeeds just for labels made here, so a view that came from the delegate is never
    // retitled; a new label is made instead.
    std::shared_ptr<Label> label = std::dynamic_pointer_cast<PickerRowLabel>(reusing);
    if (auto attributed = d->pickerViewAttributedTitleForRow(*this, row, component)) {
        if (!label) label = std::make_shared<PickerRowLabel>();
        label->setAttributedText(std::move(attributed));
        return label;
    }
    if (auto title = d->pickerViewTitleForRow(*this, row, component)) {
        if (!label) label = std::make_shared<PickerRowLabel>();
        label->setText(std::move(*title));
        return label;
    }
    return nullptr;
}

// Brings columns and row views in line with the current counts, selections and bounds. The new
// views are collected in `shown` while rowViews_ still holds the old ones, so that each slot can
// offer its former view for reuse.
void PickerView::rebuildRows() {
    if (busy_) return;
    busy_ = true;
    const std::vector<Rect> frames = componentFrames();
    while (columns_.size() > frames.size()) {
        columns_.back()->removeFromSuperview();
        columns_.pop_back();
    }
    while (columns_.size() < frames.size()) {
        auto column = std::make_shared<View>();
        column->setClipsToBounds(true);
        column->setOpaque(false);
        // Leaves touches to the picker itself, which tracks them by component.
        column->setUserInteractionEnabled(false);
        addSubview(column);
        columns_.push_back(column);
    }
    std::map<std::pair<int, int>, std::shared_ptr<View>> shown;
    for (std::size_t cu = 0; cu < frames.size(); ++cu) {
        const int c = static_cast<int>(cu);
        columns_[cu]->setFrame(frames[cu]);
        const int sel = selected_[cu];
        if (sel < 0) continue;
        const Float rh = rowHeightFor(c);
        const Float h = frames[cu].height();
        // Rows to cover on either side of the selection. At height 216 and row height 32, 108 / 32
        // = 3.375 rounds up to 4, so with row 10 selected rows 6 to 14 get views, and the column
        // clips what falls outside.
        const int reach = static_cast<int>(std::ceil(h / 2 / rh));
        for (int row = std::max(0, sel - reach); row <= std::min(rows_[cu] - 1, sel + reach); ++row) {
            const auto key = std::make_pair(c, row);
            auto old = rowViews_.find(key);
            std::shared_ptr<View> reusing = old == rowViews_.end() ? nullptr : old->second;
            std::shared_ptr<View> view = makeRowView(row, c, reusing);
            if (!view) continue;
            // The selected row is centred and the others follow by their distance from it: with
            // the same sizes it starts at y = 92 and the next row at 124.
            view->setFrame(
                Rect(0, std::round(h / 2 - rh / 2 + static_cast<Float>(row - sel) * rh), frames[cu].width(), rh));
            view->setAlpha(row == sel ? 1 : 0.5);
            if (view->superview() != columns_[cu]) columns_[cu]->addSubview(view);
            shown[key] = view;
        }
    }
    // Old views are compared by pointer, because the delegate may return a different view for the
    // same slot or the same view for another one. Just those shown nowhere now are removed.
    for (auto& [key, view] : rowViews_) {
        auto it = shown.find(key);
        if (it == shown.end() || it->second != view) {
            // The view may have moved to another slot.
            bool reused = false;
            for (const auto& [k, v] : shown)
                if (v == view) reused = true;
            if (!reused) view->removeFromSuperview();
        }
    }
    rowViews_ = std::move(shown);
    busy_ = false;
    setNeedsDisplay();
}

void PickerView::selectRow(int row, int component, bool) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size())) return;
    const auto cu = static_cast<std::size_t>(component);
    if (rows_[cu] == 0) return;
    selected_[cu] = std::clamp(row, 0, rows_[cu] - 1);
    rebuildRows();
}

int PickerView::selectedRowInComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(selected_.size())) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) {
    ensureLoaded();
    auto it = rowViews_.find({component, row});
    return it == rowViews_.end() ? nullptr : it->second;
}

bool PickerView::spinToRow(int row, int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size())) return false;
    const auto cu = static_cast<std::size_t>(component);
    if (rows_[cu] == 0) return false;
    // The delegate may drop the last outside reference to the picker during its callbacks; this
    // one keeps it alive until the return.
    auto keep = sharedAs<PickerView>();
    selected_[cu] = std::clamp(row, 0, rows_[cu] - 1);
    rebuildRows();
    // Reports the clamped row, so asking for row 99 of 5 reports 4, and does so even if that row
    // was already selected.
    if (auto d = delegate()) d->pickerViewDidSelectRow(*this, selected_[cu], component);
    return true;
}

bool PickerView::spinBy(int rows, int component) {
    const int sel = selectedRowInComponent(component);
    // Covers both a missing component and one without rows. A sum outside the rows is clamped by
    // spinToRow.
    if (sel < 0) return false;
    return spinToRow(sel + rows, component);
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    // Needed at each layout, since new bounds change the column widths and the number of rows that
    // fit.
    rebuildRows();
}

void PickerView::draw(Canvas& canvas, const Rect&) {
    if (!showsSelectionIndicator_ || rows_.empty()) return;
    const Rect b = bounds();
    // One band runs across the whole picker, so the first component's row height sets it for all.
    const Float rh = rowHeightFor(0);
    // One device pixel: 0.5 points at scale 2. At height 216 and row height 32 the lines then
    // start at y = 92 and 123.5, both inside the band.
    const Float line = 1 / Screen::main().scale();
    const Float top = std::round(b.midY() - rh / 2);
    const Color color = Color::rgb(200, 199, 204);
    canvas.fillRect(Rect(0, top, b.width(), line), color);
    canvas.fillRect(Rect(0, top + rh - line, b.width(), line), color);
}

Size PickerView::sizeThatFits(Size size) const {
    // An unbounded or non-positive width falls back to the current one; the height is fixed.
    const Float w = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return Size{w, kDefaultHeight};
}

int PickerView::componentAt(Point p) {
    const std::vector<Rect> frames = componentFrames();
    // The right edge is excluded, so a shared border belongs to the column on its right. Points
    // beside the centred group give -1.
    for (std::size_t c = 0; c < frames.size(); ++c)
        if (p.x >= frames[c].minX() && p.x < frames[c].maxX()) return static_cast<int>(c);
    return -1;
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
    touchComponent_ = -1;
    if (touches.empty() || !touches.front()) return;
    ensureLoaded();
    touchStart_ = touches.front()->locationInView(this);
    touchComponent_ = componentAt(touchStart_);
}

void PickerView::touchesMoved(const TouchSet&, const Event&) {}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
    // Cleared before any return, so a finished touch can't carry over into the next one.
    const int c = touchComponent_;
    touchComponent_ = -1;
    if (c < 0 || touches.empty() || !touches.front()) return;
    const Point end = touches.front()->locationInView(this);
    const Float rh = rowHeightFor(c);
    const Float dy = end.y - touchStart_.y;
    const int sel = selectedRowInComponent(c);
    if (sel < 0) return;
    int target;
    // A tap counts rows from the middle: at height 216 and row height 32, y = 150 gives 42 / 32,
    // rounded to 1 row further down. A drag counts against its direction, since pulling the wheel
    // up brings later rows in: dy = -70 moves 2 rows forward. A drag of 12 rounds to 0 rows, yet
    // still goes through spinToRow and is reported.
    if (std::fabs(dy) < kTapSlop)
        target = sel + static_cast<int>(std::lround((end.y - bounds().midY()) / rh));
    else
        target = sel - static_cast<int>(std::lround(dy / rh));
    spinToRow(target, c);
}

void PickerView::touchesCancelled(const TouchSet&, const Event&) { touchComponent_ = -1; }

}  // namespace ui
