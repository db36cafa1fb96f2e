#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A step of the handling timeline: with c = (W − 32 − 70) / 2, the step's
// name right-aligned at (16, 0, c − 10, 30), bold 17 in teal; the arrow
// "downgreen" at (c + 26, 15, 35, 35); the date at (W − c − 16, 0, c, 30),
// 16 in grey. No selection highlight.
class QueryDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QueryDetailCell";

    QueryDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                    const std::string& reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::ImageView>& downImageView() const { return downImageView_; }

private:
    std::shared_ptr<ui::Label> titleLabel_, dateLabel_;
    std::shared_ptr<ui::ImageView> downImageView_;
};
