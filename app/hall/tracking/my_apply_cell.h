#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of my applications (80 high): with S the screen width and
// E = S − 32, the operation name (16, 5, S − 10, 30) bold 16; the number
// (16, 35, 2E/3, 20); the department (16, 55, E/3, 20) in teal; the clock
// "time_icon" (76, 55, 20, 20); the date (96, 55, 2E/3 − 10, 20); the state
// (2E/3 + 16, 50, E/3, 30) bold 14, right-aligned. The list fills them.
class MyApplyCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyApplyCell";
    static constexpr ui::Float kRowHeight = 80;
    static constexpr ui::Color kGrey = ui::Color::rgb(108, 108, 108);
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    MyApplyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                const std::string& reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& idLabel() const { return idLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& departmentLabel() const { return departmentLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::ImageView>& clockView() const { return clockView_; }

    // The colour of a state code's text: "0" and "7" RGB(182, 36, 36), "1"
    // RGB(230, 230, 230), "2" and "4" RGB(203, 190, 61), "5" RGB(31, 126, 47);
    // nothing (the label's default) for any other.
    static std::optional<ui::Color> statusColor(const std::string& status);

private:
    std::shared_ptr<ui::Label> titleLabel_, idLabel_, dateLabel_, departmentLabel_, statusLabel_;
    std::shared_ptr<ui::ImageView> clockView_;
};
