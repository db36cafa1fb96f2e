#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Label;
}

// A row of my consultations: the title, the state on the right, the
// answering department and the day asked. The state and department labels
// are 38 points narrower while the list edits; setEditingWidths sets the
// width of the mode, whatever the row showed before.
class ConsultCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ConsultCell";
    static constexpr ui::Float kEditingNarrower = 38;

    ConsultCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::Label>& departmentLabel() const { return departmentLabel_; }

    // The list's width of the state and department labels: (width − 32) / 3,
    // less 38 while editing.
    static ui::Float labelWidth(bool editing);
    void setEditingWidths(bool editing);

private:
    std::shared_ptr<ui::Label> titleLabel_, dateLabel_, statusLabel_, departmentLabel_;
};
