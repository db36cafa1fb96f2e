#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Label;
}

// A common question: its title over its time with a clock icon, in a
// lightly bordered row 45 points high.
class QuestionCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QuestionCell";
    static constexpr ui::Float kRowHeight = 45;

    QuestionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& date() const { return date_; }

private:
    std::shared_ptr<ui::Label> titleLabel_, date_;
};
