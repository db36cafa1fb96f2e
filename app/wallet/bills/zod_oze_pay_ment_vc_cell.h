#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The row of one wallet order in the bills lists: the logo and four labels
// laid out from the screen's width, the labels in the system defaults; the
// list fills them (fill()). Main thread only.
class ZodOze_PayMentVCCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZodOze_PayMentVCCell";

    explicit ZodOze_PayMentVCCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::optional<std::string> reuseIdentifier = std::string(kReuseIdentifier));

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel2() const { return titleLabel2_; }
    const std::shared_ptr<ui::Label>& titleLabel3() const { return titleLabel3_; }
    const std::shared_ptr<ui::Label>& titleLabel4() const { return titleLabel4_; }

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> titleLabel_, titleLabel2_, titleLabel3_, titleLabel4_;
};
