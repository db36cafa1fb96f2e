#pragma once

#include <memory>

#include "platform/ui/collection_view_cell.h"

namespace ui {
class Label;
}

// The header of one material in the material list: a separator line at
// (16, 0), screen width − 32 wide, 1 high, RGB(230, 230, 230), and the
// material's name at (16, 8), screen width − 32 wide, 20 high, system font
// 15. The owner sets the title.
class ApplySectionHeaderReusableView : public ui::CollectionReusableView {
public:
    static constexpr const char* kReuseIdentifier = "ApplySectionHeaderReusableView";

    explicit ApplySectionHeaderReusableView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Label> titleLabel_;
};
