#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Label;
}

// The rows of the service guide: white, no selection highlight.

// An overview row: the title at the left, the message beside it.
class GuideDetailCell : public ui::TableViewCell {
public:
    GuideDetailCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_, messageLabel_;
};

// A condition or material row: the message alone.
class GuideDetail2Cell : public ui::TableViewCell {
public:
    GuideDetail2Cell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }

private:
    std::shared_ptr<ui::Label> messageLabel_;
};

// The process row: the guide draws the step table into its content view.
class GuideDetail3Cell : public ui::TableViewCell {
public:
    GuideDetail3Cell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    std::vector<std::string> titles, datas;
};
