#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/collection_view_layout.h"
#include "platform/ui/view.h"

namespace ui {

class CollectionView;
template <class Cell, class Owner>
class ListCellTouches;

// A view a collection view places from layout attributes and reuses by
// identifier: the base of cells and of supplementary views (headers and
// footers).
class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(const Rect& frame = Rect::zero());

    // Set by the collection view when it makes or dequeues the view.
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the view is handed out again by a dequeue.
    virtual void prepareForReuse() {}
    // Sets the frame, alpha and hidden state; subclasses may read more.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    friend class CollectionView;
    std::optional<std::string> reuseIdentifier_;
};

// An item of a collection view: put your views into contentView(). While
// selected or highlighted, selectedBackgroundView shows over
// backgroundView.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(const Rect& frame = Rect::zero());

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // The collection view showing it (empty while pooled).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    // Clears selection and highlight; overrides call this one.
    void prepareForReuse() override;
    void layoutSubviews() override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    friend class CollectionView;
    void updateBackgrounds();
    // Routes this cell's touches to its collection view.
    ListCellTouches<CollectionViewCell, CollectionView> touchRouting();

    std::weak_ptr<CollectionView> collectionView_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool touchDown_ = false;
};

}  // namespace ui
