/*
 * Declares a grid page and its cell. The container creates the page, sets its records, type,
 * height and mark, and only then lets its view load; the page passes type and mark on to the list
 * it opens.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/value/value.h"

namespace ui {
// Forward declarations are enough here, as the cell only holds shared pointers to these types; the
// source file includes the full ones.
class ImageView;
class Label;
}  // namespace ui

// A theme of the grid: its icon over its name.
class BanShiCell : public ui::CollectionViewCell {
public:
    explicit BanShiCell(const ui::Rect& frame);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // Frames are worked out here from the current bounds, so they follow a resized cell; the
    // constructor leaves them unset.
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
};

// A theme page of online affairs ("个人办事", "企业办事"): the container hands
// it its records once; a tap opens the theme's matter list. Main thread only.
class BanShiTabVC : public KQ_BaseViewController,
                    public ui::CollectionViewDataSource,
                    public ui::CollectionViewDelegate {
public:
    BanShiTabVC();
    ~BanShiTabVC() override;

    const std::vector<platform::Value>& data() const { return data_; }
    // Only replaces the records and does not reload the grid, so call it before the grid is first
    // filled.
    void setData(std::vector<platform::Value> data) { data_ = std::move(data); }
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    ui::Float height() const { return height_; }
    // Read once, in viewDidLoad; a later change does not resize the grid.
    void setHeight(ui::Float height) { height_ = height; }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    void viewDidLoad() override;

    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                const ui::IndexPath& indexPath) override;

private:
    std::vector<platform::Value> data_;
    std::string type_;
    // The vertical space the container uses above this page, taken off the grid's height.
    ui::Float height_ = 0;
    int mark_ = 1;
    // Null until the view has loaded.
    std::shared_ptr<ui::CollectionView> collectionView_;
};
