#pragma once

#include <memory>

#include "platform/ui/collection_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A module cell: a 60-point picture centred at the top, a caption near the
// bottom.
class MainModuleCell : public ui::CollectionViewCell {
public:
    explicit MainModuleCell(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
};
