#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A comment as a list row: round avatar with the official-reply badge at
// its lower right corner (hidden until its user shows it), name, text and
// time. Its user fills the views. Main thread.
class CommentCell : public ui::TableViewCell {
public:
    CommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void initViews();

    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<ui::ImageView>& governmentImage() const { return governmentImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::ImageView> governmentImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
