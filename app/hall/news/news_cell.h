#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Label;
}

// A row of government news: the headline, the issuing office in teal and
// the date with a clock icon, 70 points high.
class NewsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NewsCell";
    static constexpr ui::Float kRowHeight = 70;

    NewsCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& originLabel() const { return originLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_, originLabel_, dateLabel_;
};
