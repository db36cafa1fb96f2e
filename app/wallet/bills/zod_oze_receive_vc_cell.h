#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A second order row that no list uses: a logo, two lines on the left and
// two on the right; `telButton` is never made.
class ZodOze_ReceiveVCCell : public ui::TableViewCell {
public:
    explicit ZodOze_ReceiveVCCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel2() const { return titleLabel2_; }
    const std::shared_ptr<ui::Label>& titleLabel3() const { return titleLabel3_; }
    const std::shared_ptr<ui::Label>& titleLabel4() const { return titleLabel4_; }
    const std::shared_ptr<ui::Button>& telButton() const { return telButton_; }

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> titleLabel_, titleLabel2_, titleLabel3_, titleLabel4_;
    std::shared_ptr<ui::Button> telButton_;
};
