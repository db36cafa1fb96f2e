/*
 * Stacks a cell's views and switches their look with its state. The content view is made once and
 * stays, while the two background views are optional and sit beneath it. The selected and
 * highlighted flags both feed updateBackgrounds, which adds or removes the selected background as
 * a subview. Touch events go to a router tied to the collection view.
 */
#include "platform/ui/collection_view_cell.h"

#include "platform/ui/collection_view.h"
#include "platform/ui/event.h"
#include "platform/ui/list_cell_touches.h"

namespace ui {

CollectionReusableView::CollectionReusableView(const Rect& frame) : View(frame) {}

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
    // Each setter runs only on a real difference, so applying the same attributes again changes
    // nothing.
    if (!(frame() == attributes.frame)) setFrame(attributes.frame);
    if (alpha() != attributes.alpha) setAlpha(attributes.alpha);
    if (isHidden() != attributes.hidden) setHidden(attributes.hidden);
}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setOpaque(false);
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    // The old view must be detached before the pointer is overwritten. Passing null just removes
    // the background.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts it below the content and also below a selected background already showing,
        // so the stacking order holds.
        insertSubview(backgroundView_, 0);
    }
    updateBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds() {
    if (!selectedBackgroundView_) return;
    const bool show = selected_ || highlighted_;
    // Asking the view tree instead of keeping a flag makes repeated calls harmless. A highlight
    // that ends while the cell is selected leaves the view in place.
    const bool shown = selectedBackgroundView_->superview().get() == this;
    if (show && !shown) {
        selectedBackgroundView_->setFrame(bounds());
        if (backgroundView_ && backgroundView_->superview().get() == this)
            insertSubviewAboveSubview(selectedBackgroundView_, backgroundView_);
        else
            insertSubview(selectedBackgroundView_, 0);
    } else if (!show && shown) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::prepareForReuse() {
    touchDown_ = false;
    // These setters are virtual, so a subclass that restyles itself in them is reset too.
    if (highlighted_) setHighlighted(false);
    if (selected_) setSelected(false);
}

void CollectionViewCell::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

ListCellTouches<CollectionViewCell, CollectionView> CollectionViewCell::touchRouting() {
    // A router is built for each event, so touchDown_ is kept in the cell. The owner comes from a
    // weak pointer and can be empty.
    return {*this, collectionView(), touchDown_, {&CollectionView::cellTouchBegan, &CollectionView::cellTapped, &CollectionView::cellTouchCancelled}};
}

void CollectionViewCell::touchesBegan(const TouchSet& touches, const Event& event) { touchRouting().began(touches, event); }

void CollectionViewCell::touchesMoved(const TouchSet& touches, const Event& event) { touchRouting().moved(touches, event); }

void CollectionViewCell::touchesEnded(const TouchSet& touches, const Event& event) { touchRouting().ended(touches, event); }

void CollectionViewCell::touchesCancelled(const TouchSet& touches, const Event& event) { touchRouting().cancelled(touches, event); }

}  // namespace ui
