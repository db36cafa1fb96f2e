#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
class TextField;
}  // namespace ui

// The wallet's labelled form row: an icon, a title and a text field for the
// value; ChangeToBankName turns it into a two-line display of a bank name
// above a masked card number. Main thread only.
class YPCardPropertyCell : public ui::TableViewCell {
public:
    YPCardPropertyCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier, double cellHeight);

    std::shared_ptr<ui::ImageView> YPImageV;
    std::shared_ptr<ui::Label> YPTitleL;
    std::shared_ptr<ui::TextField> YPContentL;
    // Only after ChangeToBankName.
    std::shared_ptr<ui::Label> YPBankL;
    std::shared_ptr<ui::Label> YPCardHideL;
    double tableHeight() const { return tableHeight_; }

    void ChangeToBankName();

private:
    double tableHeight_ = 0;
};
